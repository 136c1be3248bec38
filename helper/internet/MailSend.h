// The "MMail" helper's work: one message through an SMTP server, from the sender to every
// recipient in its role (the message itself is MailMessage's; this is the libcurl session).
//
// TLS and login need nothing in the store. The user name and password of a server that wants a
// login come from the user's ~/.netrc (or the server field, smtp://user:password@host), and
// they never cross the network in clear to a server that could have had TLS:
// - "smtps://host" speaks TLS from the start (port 465 when the port is empty);
// - otherwise STARTTLS is required whenever the server offers it; a server that offers it and
//   then refuses it never gets the login, wherever it is: "the server refused TLS; the login
//   was not sent";
// - a server that offers no STARTTLS gets the login in clear only when it is on this machine
//   (a loopback address: a local relay) or when the user wrote it "smtp+insecure://host";
//   any other such server is sent the mail without a login, and when it wants one the run
//   fails with the same refusal.
// The text of a server's reply to a login is never reported: it may quote the credentials.
#pragma once

#include <string>

#include "HelperParams.h"
#include "Transfer.h"

namespace helper {

struct MailLimits {
    long connectTimeoutSeconds = 30;
    long stallSeconds = 60;  // a server that does not answer for this long is given up
    // A server on a loopback address counts as this machine's own relay. Tests turn this off to
    // stand for a server elsewhere.
    bool loopbackIsLocal = true;
};

TransferOutcome SendMail(const EmailParams& params, const MailLimits& limits = {});

// How a server as the user wrote it is reached.
struct MailServer {
    std::string url;           // "smtp://host:port/greeting" or "smtps://..." (ports 25 and 465)
    bool implicitTls = false;  // smtps://
    bool insecure = false;     // smtp+insecure://: a login may go in clear
};
MailServer ParseMailServer(const std::string& server, const std::string& port,
                           const std::string& greeting);

// Whether a numeric address (as libcurl reports the peer) is a loopback one.
bool IsLoopbackAddress(const std::string& address);

}  // namespace helper
