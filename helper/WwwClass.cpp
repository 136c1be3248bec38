// The "www" class: downloads the page that www.txt names. Its one argument is the path of
// www.txt; the outcome goes to standard error when it failed and always to runs.log.
#include "HelperClasses.h"
#include "HelperParams.h"
#include "ProgramSettings.h"
#include "TerminationSignals.h"
#include "TransferClass.h"
#include "WebFetch.h"

int RunWwwClass(const std::vector<std::string>& args) {
    // A logout or shutdown (SIGTERM, SIGHUP) or Ctrl+C gives the download up within about a
    // second: its temporary file is removed and the run recorded as cancelled. A second signal
    // ends the helper at once.
    platform::CancelRunOnTerminationSignals();
    return RunTransferClass("www", args, [](const std::string& text) {
        helper::FetchLimits limits;
        limits.overallSeconds = ProgramSettings::TransferLimitSeconds();
        return helper::FetchToFile(helper::ParseWwwParams(text), limits);
    });
}
