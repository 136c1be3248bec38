// The run of a network helper class: its parameter file read, the transfer done, the outcome
// recorded and reported.
#include "TransferClass.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "HelperClasses.h"
#include "HelperParams.h"

int RunTransferClass(std::string_view className, const std::vector<std::string>& args,
                     const std::function<helper::TransferOutcome(const std::string&)>& transfer) {
    const std::string name(className);
    if (args.empty()) {
        std::fprintf(stderr, "vantrell-helper %s: no parameter file given\n", name.c_str());
        RecordFailedRun(className, "no parameter file given");
        return 2;
    }
    const std::optional<std::string> text = helper::ReadParamFile(args[0]);
    const int error = errno;
    // The runner may rewrite the file for the next run as soon as it has been read.
    SignalParametersRead();
    if (!text) {
        const std::string why = "cannot read " + args[0] + ": " + std::strerror(error);
        std::fprintf(stderr, "vantrell-helper %s: %s\n", name.c_str(), why.c_str());
        RecordFailedRun(className, why);
        return 2;
    }
    const helper::TransferOutcome outcome = transfer(*text);
    if (outcome.ok) {
        RecordRun(className, outcome.text);
        return 0;
    }
    std::fprintf(stderr, "vantrell-helper %s: %s\n", name.c_str(), outcome.text.c_str());
    RecordFailedRun(className, outcome.text);
    return 1;
}
