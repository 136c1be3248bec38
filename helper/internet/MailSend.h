// The "MMail" helper's work: one message through an SMTP server, from the sender to every
// recipient in its role. To and Cc recipients are named in the headers; Bcc recipients only in
// the envelope. The message is the body; every attachment is a MIME part with its file name and
// a content type taken from its extension.
//
// TLS and login need nothing in the store: STARTTLS is used whenever the server offers it; a
// server written "smtps://host" speaks TLS from the start (port 465 when the port is empty); the
// user name and password of a server that wants a login come from the user's ~/.netrc.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "HelperParams.h"
#include "Transfer.h"

namespace helper {

struct MailLimits {
    long connectTimeoutSeconds = 30;
    long stallSeconds = 60;  // a server that does not answer for this long is given up
};

TransferOutcome SendMail(const EmailParams& params, const MailLimits& limits = {});

// The content type of an attachment, from its file name's extension.
std::string ContentTypeFor(const std::string& fileName);

// Where the message goes: "smtp://host:port/" or "smtps://host:port/" (port defaults 25 and
// 465), with the name the client greets the server with as its path.
std::string MailServerUrl(const std::string& server, const std::string& port,
                          const std::string& greeting);

// The message headers other than the MIME ones: Date, Message-ID, From, To, Cc, Subject.
std::vector<std::string> MailHeaders(const EmailParams& params, std::time_t now);

}  // namespace helper
