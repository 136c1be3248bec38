// Preparing a run of the e-mail or web download helper class (its paths, its parameter file) and
// starting it.
#include "InternetTaskSupport.h"

#include "CommandLine.h"
#include "HelperLauncher.h"

namespace {

// Builds and launches a helper run in two steps. PrepareHelperRun derives the paths and the
// argument string from the base directory without starting anything; StartHelper then hands that
// run, with its parameter lines, to LaunchHelper and returns its result text.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text; otherwise the "\n" within a new "\r\n" would be
    // found again without end.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

std::string BaseDirOf(const std::string& workDir) { return platform::HelperBaseDir(workDir); }

InternetHelperRun PrepareHelperRun(const std::string& baseDir, const char* className,
                                   const char* paramFileName) {
    using platform::QuoteArgument;
    const std::string programs = platform::HelperProgramsDir(baseDir);
    InternetHelperRun run;
    run.helperPath = platform::HelperRuntimePath(baseDir);
    run.paramFile = programs + "/" + paramFileName;
    std::string classPath = QuoteArgument(programs);
    // Compared as a std::string, since == on two char pointers would compare addresses.
    if (std::string(className) == "MMail")
        classPath += ";" + QuoteArgument(programs + "/mail.jar") + ";" +
                     QuoteArgument(programs + "/Activation.jar");
    run.helperArgs =
        platform::HelperArgumentString(classPath, className, QuoteArgument(run.paramFile));
    // taskTitle is still empty here; StartHelper passes on whatever it holds by then.
    return run;
}

std::string StartHelper(const InternetHelperRun& run, const std::vector<std::string>& lines,
                        int* reportFd) {
    platform::HelperParameterFile file{run.paramFile, {}};
    for (const std::string& line : lines) file.lines.push_back(ReplaceAll(line, "\n", "\r\n"));
    return platform::LaunchHelper(run.helperPath, run.helperArgs, &file, run.taskTitle, reportFd);
}
