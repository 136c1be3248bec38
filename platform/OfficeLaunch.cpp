#include "OfficeLaunch.h"

#include <vector>

#include "CommandLine.h"
#include "ProcessStart.h"

namespace platform {

std::string LaunchOfficeProgram(const std::string& program, const std::string& arguments) {
    std::vector<std::string> argv = SplitCommandLine(arguments);
    argv.insert(argv.begin(), program);
    const ProcessStartResult started = StartDetached(argv);
    return started.started ? kOfficeLaunched : StartFailureText(started.error);
}

}  // namespace platform
