// The "MMail" class: sends the message that email.txt describes. Its one argument is the path
// of email.txt; the outcome goes to standard error when it failed and always to runs.log
// (never the message body, and no password: a login comes from ~/.netrc, and the server's reply
// to a login is reported by its code alone).
#include "HelperClasses.h"
#include "HelperParams.h"
#include "MailSend.h"
#include "TransferClass.h"

int RunMMailClass(const std::vector<std::string>& args) {
    return RunTransferClass("MMail", args, [](const std::string& text) {
        return helper::SendMail(helper::ParseEmailParams(text));
    });
}
