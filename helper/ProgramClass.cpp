// Program: starts the program named on the first line of the parameter file with the command
// line of the second, or opens any other file with the desktop's default application for its
// type (xdg-open, found on PATH). A document's command line is not passed on: the opener takes
// only the file.

#include <cstdio>
#include <fstream>
#include <sstream>

#include "CommandLine.h"
#include "HelperClasses.h"
#include "PathFacts.h"
#include "ProcessStart.h"

namespace {

constexpr const char* kClass = "Program";

// Lines end with CR LF; a bare LF is taken as well.
std::vector<std::string> ReadLines(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::vector<std::string> lines;
    if (!ok) return lines;
    std::stringstream text;
    text << in.rdbuf();
    std::string line;
    while (std::getline(text, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

int RunProgramClass(const std::vector<std::string>& args) {
    if (args.empty()) return FailedRun(kClass, "no parameter file named");
    bool ok = false;
    std::vector<std::string> lines = ReadLines(args[0], ok);
    SignalParametersRead();
    if (!ok) return FailedRun(kClass, "cannot read the parameter file " + args[0]);
    lines.resize(3);
    if (lines[0].empty()) return FailedRun(kClass, "no program or file named");
    // A relative path is the file found from here: it is run from here, not looked up on PATH
    // as a bare name would be, and one that begins with '-' reaches the opener as a file, never
    // as an option.
    const std::string path = lines[0].front() == '/' ? lines[0] : "./" + lines[0];
    const std::string& commandLine = lines[1];

    const platform::PathKind kind = platform::KindOf(path);
    if (kind == platform::PathKind::Missing) return FailedRun(kClass, "not found: " + path);

    if (kind == platform::PathKind::RegularFile &&
        platform::MayAccess(path, platform::Access::Execute)) {
        std::vector<std::string> argv = platform::SplitCommandLine(commandLine);
        argv.insert(argv.begin(), path);
        const platform::ProcessStartResult started = platform::StartDetached(argv);
        if (!started.started)
            return FailedRun(
                kClass, "cannot start " + path + ": " + platform::StartFailureText(started.error));
        RecordRun(kClass, "started " + path);
        return 0;
    }

    int exitCode = -1;
    const platform::ProcessStartResult opened = platform::RunToEnd({"xdg-open", path}, exitCode);
    if (!opened.started)
        return FailedRun(kClass,
                         "cannot open " + path + ": " + platform::StartFailureText(opened.error));
    if (exitCode != 0)
        return FailedRun(kClass, "the opener failed on " + path + " (exit status " +
                                     std::to_string(exitCode) + ")");
    RecordRun(kClass, "opened " + path);
    return 0;
}
