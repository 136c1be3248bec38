// Starting an office program on a document with its arguments, without a shell.
#include "OfficeLaunch.h"

#include <vector>

#include "CommandLine.h"
#include "PathRules.h"
#include "ProcessStart.h"

namespace platform {

namespace {

// The arguments the string spells, with a "~/" document taken from the home directory. Every
// office kind writes its document as the string's first quoted part, after nothing but switches
// ("\"D\" /x M", " /p \"P\""); a quote inside an argument ("a\"b\"") starts no document.
std::vector<std::string> RunArguments(const std::string& arguments) {
    std::vector<std::string> argv = SplitCommandLine(arguments);
    const std::size_t quote = arguments.find('"');
    if (quote == std::string::npos) return argv;
    const std::string before = arguments.substr(0, quote);
    if (!before.empty() && before.back() != ' ' && before.back() != '\t') return argv;
    const std::size_t document = SplitCommandLine(before).size();
    if (document < argv.size()) argv[document] = ExpandHomePath(argv[document]);
    return argv;
}

}  // namespace

std::string LaunchOfficeProgram(const std::string& program, const std::string& arguments) {
    std::vector<std::string> argv = RunArguments(arguments);
    argv.insert(argv.begin(), ExpandHomePath(program));
    const ProcessStartResult started = StartDetached(argv);
    if (started.started) return kOfficeLaunched;
    // The program that is missing or refused is named, so the user knows which path to mend.
    return StartFailureText(started.error, argv[0]);
}

}  // namespace platform
