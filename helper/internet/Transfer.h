// What the internet helpers hand back: whether the job was done, and one line for the user
// (never a password or a message body).
#pragma once

#include <string>

namespace helper {

struct TransferOutcome {
    bool ok = false;
    std::string text;
};

// The URL without the password of its user part, for messages.
std::string UrlForMessages(const std::string& url);

// A server as libcurl takes it ([scheme://][user[:password]@]host[:port]), without the
// password, for messages.
std::string ServerForMessages(const std::string& server);

// libcurl is set up once per process, before the first transfer.
void InitInternet();

// What every transfer of the helpers sets: a time limit to reach the server (or proxy), a time
// after which a transfer that moves no data is given up, no signals, and the certificate check
// against the system's authorities, or against the file that CURL_CA_BUNDLE names (as for the
// curl program), e.g. for a company's own authority.
void SetTransferBasics(void* curl, long connectSeconds, long stallSeconds);

}  // namespace helper
