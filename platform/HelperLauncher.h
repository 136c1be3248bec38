// Starting the helper runtime, the program that carries out the helper task kinds ("Program",
// "Message", "Alarm", "www", "MMail"). A runner:
//   1. derives the base directory B from the program's working directory (HelperBaseDir);
//   2. builds the runtime path B/jre/bin/jrew (HelperRuntimePath) and the argument string
//      -cp <class path> <class> <class arguments> (HelperArgumentString), every path and every
//      text argument in double quotes (QuoteArgument of CommandLine.h; a quote inside is escaped
//      so that it can never end the argument);
//   3. calls LaunchHelper with both, and with its parameter file when the kind has one.
// LaunchHelper writes the parameter file (lines joined by CR LF, no line end after the last),
// splits the argument string by the Windows command-line rules (SplitCommandLine) so that any
// text inside a quoted part stays one argument, and starts the runtime without waiting and
// without a shell: B/jre/bin/jrew when that file exists, else vantrell-helper from beside the
// running executable. It returns the run's result text: "None" when the runtime started, the
// StartFailureText of the failed start, naming the program, otherwise (also recorded in
// runs.log).
//
// One parameter file per helper kind is rewritten on every run. So that a second run never
// takes the first run's parameters away, the helper started on a file is handed one end of a
// pipe (descriptor kHelperReadyFd, named by the environment variable kHelperReadyFdVariable)
// and closes it once it has read the file (HelperSignalParametersRead, helper side). The next
// LaunchHelper on the same file waits for that, or for the helper's end, up to
// kParameterReadTimeoutMs, before it writes. LaunchHelper may be called from any thread.
//
// The task's title (empty when there is none) goes to the helper in the environment variable
// kHelperTaskTitleVariable, so that its runs.log line and a failure it reports on the desktop
// can name the task.
//
// With `reportFd` given, the helper also gets the write end of a report pipe (HelperReport.h)
// and *reportFd the read end (close-on-exec, non-blocking), which the caller owns and closes;
// -1 when nothing was started. Where the reader raises the desktop notification of a failure
// itself (the program's window, whose notification can offer to run the task again), the helper
// is told so in kHelperReaderNotifiesVariable and raises none when its report was delivered.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr const char* kHelperReadyFdVariable = "VANTRELL_HELPER_READY_FD";
inline constexpr const char* kHelperTaskTitleVariable = "VANTRELL_TASK_TITLE";
inline constexpr const char* kHelperReaderNotifiesVariable = "VANTRELL_REPORT_READER_NOTIFIES";
inline constexpr int kHelperReadyFd = 3;
inline constexpr int kParameterReadTimeoutMs = 10000;

// The working directory cut before its last '/'; a directory without one is its own base.
std::string HelperBaseDir(const std::string& workDir);
// B + "/jre/bin/jrew".
std::string HelperRuntimePath(const std::string& baseDir);
// B + "/Programs": where the store, the parameter files and runs.log live.
std::string HelperProgramsDir(const std::string& baseDir);
// "-cp " + classPath + " " + className + " " + classArgs.
std::string HelperArgumentString(std::string_view classPath, std::string_view className,
                                 std::string_view classArgs);
// The lines joined by CR LF, the last one without a line end.
std::string ParameterFileText(const std::vector<std::string>& lines);

// vantrell-helper beside the running executable.
std::string HelperBesideExecutable();
// The program LaunchHelper starts for this runtime path: the path itself when it exists,
// else HelperBesideExecutable().
std::string ResolveHelperProgram(const std::string& runtimePath);

struct HelperParameterFile {
    std::string path;
    std::vector<std::string> lines;
};

// Starts the helper (see above). A parameter file that cannot be written (also one that is a
// symbolic link or not a regular file: it is never written through) gives
// "Error = <file name>: <reason>" and a line feed, and nothing is started; a runtime that
// cannot be started gives "Error = <its path>: <reason>" and a line feed.
std::string LaunchHelper(const std::string& runtimePath, const std::string& argumentString,
                         const HelperParameterFile* parameterFile = nullptr,
                         const std::string& taskTitle = {}, int* reportFd = nullptr);

// Whether the readers of this process's report pipes notify of the failures they read (off
// unless set).
void SetHelperReportReaderNotifies(bool notifies);
bool HelperReportReaderNotifies();

// The task kind (its type identifier) a helper class carries out: "www" is "WWW", "MMail"
// "Email", "Program" "Executable", "Alarm" "Alarms", "Message" "Message"; any other name is
// given back as it is.
std::string HelperClassKind(std::string_view className);

}  // namespace platform
