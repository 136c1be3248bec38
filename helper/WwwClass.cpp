// The "www" class: downloads the page that www.txt names. Its one argument is the path of
// www.txt; the outcome goes to standard error when it failed and always to runs.log.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "HelperClasses.h"
#include "HelperParams.h"
#include "WebFetch.h"

int RunWwwClass(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fprintf(stderr, "vantrell-helper www: no parameter file given\n");
        RecordFailedRun("www", "no parameter file given");
        return 2;
    }
    const std::optional<std::string> text = helper::ReadParamFile(args[0]);
    const int error = errno;
    // The runner may rewrite the file for the next run as soon as it has been read.
    SignalParametersRead();
    if (!text) {
        const std::string why = "cannot read " + args[0] + ": " + std::strerror(error);
        std::fprintf(stderr, "vantrell-helper www: %s\n", why.c_str());
        RecordFailedRun("www", why);
        return 2;
    }
    const helper::TransferOutcome outcome = helper::FetchToFile(helper::ParseWwwParams(*text));
    if (!outcome.ok) std::fprintf(stderr, "vantrell-helper www: %s\n", outcome.text.c_str());
    if (outcome.ok)
        RecordRun("www", outcome.text);
    else
        RecordFailedRun("www", outcome.text);
    return outcome.ok ? 0 : 1;
}
