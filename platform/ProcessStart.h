// Starting a program without waiting for it: the argument vector goes to the program as it is
// (no shell ever sees it), the call returns as soon as the program runs, and a program that
// cannot be started is reported at once with the reason. Started programs are reaped when they
// end, so no zombie processes pile up however many are started.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct ProcessStartResult {
    bool started = false;
    int error = 0;  // errno of the failed start; 0 when started
};

// Starts argv[0] (looked up on PATH when it holds no '/') with the arguments argv, in workDir
// when one is given, else in the current directory.
ProcessStartResult StartDetached(const std::vector<std::string>& argv,
                                 const std::string& workDir = {});

// The fuller form: also hands the program one open descriptor of ours as descriptor
// `inheritedFd` (>= 3) and adds environment entries "NAME=value".
struct ProcessStartOptions {
    std::string workDir;
    int passFd = -1;  // our descriptor to hand on; -1: none
    int inheritedFd = 3;
    // One more descriptor to hand on, as `moreInheritedFd` (above inheritedFd); -1: none.
    int moreFd = -1;
    int moreInheritedFd = 4;
    std::vector<std::string> extraEnvironment;
};
ProcessStartResult StartDetachedWith(const std::vector<std::string>& argv,
                                     const ProcessStartOptions& options);

// Starts the program like StartDetached and waits for its end; exitCode is its exit status, or
// -1 when it did not exit normally.
ProcessStartResult RunToEnd(const std::vector<std::string>& argv, int& exitCode);

// RunToEnd that gives up when `stopFd` becomes readable: the program is then asked to end
// (SIGTERM, SIGKILL when it has not after two seconds), reaped, and `stopped` is set.
ProcessStartResult RunToEndUnless(const std::vector<std::string>& argv, int stopFd, int& exitCode,
                                  bool& stopped);

// The result text of a start that failed with `error`: "Error = : <reason>" and a line feed.
std::string StartFailureText(int error);
// The same naming the program or file that could not be started: "Error = <path>: <reason>".
std::string StartFailureText(int error, const std::string& path);

}  // namespace platform
