// The "MMail" class: sends the message that email.txt describes. Its one argument is the path
// of email.txt; the outcome goes to standard error when it failed and always to runs.log
// (never the message body, and no password: a login comes from ~/.netrc).
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "HelperClasses.h"
#include "HelperParams.h"
#include "MailSend.h"

int RunMMailClass(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fprintf(stderr, "vantrell-helper MMail: no parameter file given\n");
        RecordFailedRun("MMail", "no parameter file given");
        return 2;
    }
    const std::optional<std::string> text = helper::ReadParamFile(args[0]);
    const int error = errno;
    SignalParametersRead();
    if (!text) {
        const std::string why = "cannot read " + args[0] + ": " + std::strerror(error);
        std::fprintf(stderr, "vantrell-helper MMail: %s\n", why.c_str());
        RecordFailedRun("MMail", why);
        return 2;
    }
    const helper::TransferOutcome outcome = helper::SendMail(helper::ParseEmailParams(*text));
    if (!outcome.ok) std::fprintf(stderr, "vantrell-helper MMail: %s\n", outcome.text.c_str());
    if (outcome.ok)
        RecordRun("MMail", outcome.text);
    else
        RecordFailedRun("MMail", outcome.text);
    return outcome.ok ? 0 : 1;
}
