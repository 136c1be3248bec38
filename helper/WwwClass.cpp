// The "www" class: downloads the page that www.txt names. Its one argument is the path of
// www.txt; the outcome goes to standard error when it failed and always to runs.log.
#include "HelperClasses.h"
#include "HelperParams.h"
#include "TransferClass.h"
#include "WebFetch.h"

int RunWwwClass(const std::vector<std::string>& args) {
    return RunTransferClass("www", args, [](const std::string& text) {
        return helper::FetchToFile(helper::ParseWwwParams(text));
    });
}
