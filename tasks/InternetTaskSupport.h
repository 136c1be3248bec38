// What the e-mail and web download dialogs share: starting their helper class on its parameter
// file.
#pragma once

#include <string>
#include <vector>

// The run result of a helper that started: the helper itself reports in runs.log and on its
// report pipe.
inline constexpr const char* kHelperStartedResult = "None";

// Where a run of one helper class goes, derived from the base directory.
struct InternetHelperRun {
    std::string helperPath;  // B/jre/bin/jrew
    std::string paramFile;   // B/Programs/<file>
    std::string helperArgs;  // -cp "<class path>" <class> "<param file>"
    std::string taskTitle;   // named by the helper's notification of a failure
};

std::string BaseDirOf(const std::string& workDir);
// className "MMail" gets the mail class path (the Programs directory and its two jar files),
// any other class the Programs directory alone.
InternetHelperRun PrepareHelperRun(const std::string& baseDir, const char* className,
                                   const char* paramFileName);
// Writes the parameter file as a text-mode file would be written (each line end, also one
// inside a line, becomes CR LF; no line end after the last line) and starts the helper. Returns
// kHelperStartedResult, or the reason the file could not be written or the helper not started.
// reportFd, when given, takes the read end of the run's report pipe (LaunchHelper).
std::string StartHelper(const InternetHelperRun& run, const std::vector<std::string>& lines,
                        int* reportFd = nullptr);
