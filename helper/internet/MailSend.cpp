// The SMTP session on libcurl: the server as written, the TLS rule, the login, the message fed
// to the library in large blocks, and what the server said when it refused.
#include "MailSend.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "HostFacts.h"
#include "MailHeaders.h"
#include "MailMessage.h"
#include "PathRules.h"
#include "ReadingFile.h"

namespace helper {

namespace {

const char kTlsRefused[] = "the server refused TLS; the login was not sent";
// The library reads the message in blocks this big (its default is 64 KiB).
constexpr long kUploadBufferBytes = 1024 * 1024;

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using List = std::unique_ptr<curl_slist, ListDeleter>;

void Append(List& list, const std::string& item) {
    curl_slist* grown = curl_slist_append(list.get(), item.c_str());
    if (grown) {
        (void)list.release();
        list.reset(grown);
    }
}

std::string Lower(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return text;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           Lower(std::string(text.substr(0, prefix.size()))) == Lower(std::string(prefix));
}

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string OneLine(const std::string& text) {
    std::string out = text;
    for (char& ch : out)
        if (ch == '\r' || ch == '\n') ch = ' ';
    return out;
}

// What the session saw of the conversation (the library's protocol lines, never printed).
struct Conversation {
    bool startTlsSent = false;
    bool authOffered = false;  // AUTH among the server's extensions
    bool inLogin = false;
    bool loginRefused = false;
    std::string refusal;  // the last 4xx or 5xx reply; of a login, only its code
};

void Heard(Conversation& c, std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.size() < 3) return;
    const std::string code = line.substr(0, 3);
    const bool final = line.size() == 3 || line[3] != '-';
    if (code == "250" && line.size() > 4 &&
        StartsWithNoCase(std::string_view(line).substr(4), "AUTH"))
        c.authOffered = true;
    if (c.inLogin) {
        if (code == "334") return;  // a challenge: the login goes on
        if (code[0] == '4' || code[0] == '5') {
            // The reply to a login may quote what was sent: its text is dropped.
            c.loginRefused = true;
            c.refusal = "the server refused the login (" + code + ")";
        }
        if (final) c.inLogin = false;
        return;
    }
    // Later replies such as the 221 to the QUIT that follows a refusal do not hide it.
    if (code[0] == '4' || code[0] == '5') c.refusal = line;
}

int Watch(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    Conversation& c = *static_cast<Conversation*>(user);
    const std::string_view text(data, size);
    if (type == CURLINFO_HEADER_OUT) {
        if (StartsWithNoCase(text, "STARTTLS")) {
            c.startTlsSent = true;
        } else if (StartsWithNoCase(text, "AUTH ")) {
            c.inLogin = true;
        }
    } else if (type == CURLINFO_HEADER_IN) {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            end = end == std::string_view::npos ? text.size() : end + 1;
            Heard(c, std::string(text.substr(start, end - start)));
            start = end;
        }
    }
    return 0;
}

size_t ReadMessage(char* buffer, size_t size, size_t count, void* user) {
    const long n = static_cast<MailMessage*>(user)->Read(buffer, size * count);
    return n < 0 ? size_t(CURL_READFUNC_ABORT) : size_t(n);
}

std::string CheckAttachment(const std::string& path) {
    bool regular = false;
    const int fd = platform::OpenForReading(path, &regular);
    if (fd < 0) return "attachment " + path + " cannot be read: " + std::strerror(errno);
    platform::CloseReading(fd);
    return regular ? std::string() : "attachment " + path + " is not a file";
}

// One connection's try at sending the message.
struct Attempt {
    long useSsl = CURLUSESSL_ALL;
    bool login = true;
    std::string pinnedAddress;  // connect to this address, whatever the name resolves to now
};
struct Outcome {
    CURLcode code = CURLE_OK;
    std::string error;
    Conversation conversation;
    std::string peer;  // the address connected to
};

struct Session {
    std::string loginUrl;  // with the login of the server field, if any
    std::string plainUrl;  // without it
    std::string from;
    curl_slist* recipients = nullptr;
    MailMessage* message = nullptr;
    MailLimits limits;
};

Outcome Perform(const Session& s, const Attempt& attempt) {
    Outcome out;
    s.message->Rewind();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        out.code = CURLE_FAILED_INIT;
        out.error = "the internet library could not start";
        return out;
    }
    CURL* c = curl.get();
    char errorText[CURL_ERROR_SIZE] = "";
    List pin;
    if (!attempt.pinnedAddress.empty())
        Append(pin, "::" +
                        (attempt.pinnedAddress.find(':') == std::string::npos
                             ? attempt.pinnedAddress
                             : "[" + attempt.pinnedAddress + "]") +
                        ":");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_URL, (attempt.login ? s.loginUrl : s.plainUrl).c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_USE_SSL, attempt.useSsl);
    curl_easy_setopt(c, CURLOPT_NETRC,
                     long(attempt.login ? CURL_NETRC_OPTIONAL : CURL_NETRC_IGNORED));
    curl_easy_setopt(c, CURLOPT_CONNECT_TO, pin.get());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, s.from.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, s.recipients);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferBytes);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, s.message);
    SetTransferBasics(c, s.limits.connectTimeoutSeconds, s.limits.stallSeconds);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, s.limits.stallSeconds);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, Watch);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &out.conversation);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);  // feeds Watch; nothing is printed
    out.code = curl_easy_perform(c);
    out.error = *errorText ? errorText : curl_easy_strerror(out.code);
    const char* peer = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_PRIMARY_IP, &peer) == CURLE_OK && peer) out.peer = peer;
    return out;
}

// A refusal that asks for a login: 530 (RFC 4954) or the enhanced code 5.7.0.
bool WantsLogin(const std::string& refusal) {
    return refusal.rfind("530", 0) == 0 || refusal.find(" 5.7.0") != std::string::npos;
}

std::string WhyNotSent(const Outcome& o, const MailMessage& message) {
    if (!message.Problem().empty()) return message.Problem();
    if (o.conversation.loginRefused) return o.conversation.refusal;
    std::string why = o.error;
    if (!o.conversation.refusal.empty()) why += " (server: " + o.conversation.refusal + ")";
    return why;
}

std::string RecipientsForMessages(const EmailParams& params) {
    std::string text;
    const struct {
        RecipientRole role;
        const char* name;
    } kRoles[] = {
        {RecipientRole::To, "TO: "}, {RecipientRole::Cc, "CC: "}, {RecipientRole::Bcc, "BCC: "}};
    for (const auto& role : kRoles) {
        std::string joined;
        for (const Recipient& r : params.recipients)
            if (r.role == role.role) joined += (joined.empty() ? "" : ", ") + OneLine(r.address);
        if (joined.empty()) continue;
        if (!text.empty()) text += "; ";
        text += role.name + joined;
    }
    return text;
}

}  // namespace

bool IsLoopbackAddress(const std::string& address) {
    in_addr v4{};
    if (::inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, address.c_str(), &v6) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

MailServer ParseMailServer(const std::string& server, const std::string& port,
                           const std::string& greeting) {
    MailServer out;
    std::string host = Trim(server);
    std::string scheme = "smtp";
    const std::string lower = Lower(host);
    if (lower.rfind("smtps://", 0) == 0) {
        scheme = "smtps";
        out.implicitTls = true;
        host = host.substr(8);
    } else if (lower.rfind("smtp+insecure://", 0) == 0) {
        out.insecure = true;
        host = host.substr(16);
    } else if (lower.rfind("smtp://", 0) == 0) {
        host = host.substr(7);
    }
    while (!host.empty() && host.back() == '/') host.pop_back();
    long number = std::atol(Trim(port).c_str());
    if (Trim(port).empty()) number = out.implicitTls ? 465 : 25;
    out.url = scheme + "://" + host + ":" + std::to_string(number) + "/" + greeting;
    return out;
}

TransferOutcome SendMail(const EmailParams& params, const MailLimits& limits) {
    InitInternet();
    if (Trim(params.server).empty()) return {false, "no mail server given"};
    std::string name = platform::HostName();
    if (name.empty()) name = "localhost";
    const MailServer server = ParseMailServer(params.server, params.port, name);
    // The server field may carry a login (smtp://user:password@host): reports name the user only.
    const std::string where = ServerForMessages(server.url.substr(0, server.url.rfind('/')));
    const std::string subject = OneLine(params.subject);
    if (Trim(params.from).empty()) return {false, "no sender address given; nothing sent"};
    if (params.recipients.empty()) return {false, "no recipient given; nothing sent"};
    std::vector<std::string> attachments;
    for (const std::string& path : params.attachments)
        attachments.push_back(platform::ExpandHomePath(path));
    for (const std::string& path : attachments) {
        const std::string problem = CheckAttachment(path);
        if (!problem.empty()) return {false, problem + "; nothing sent"};
    }

    MailMessage message(params, attachments, std::time(nullptr));
    List recipients;
    for (const Recipient& r : params.recipients) Append(recipients, EnvelopeAddress(r.address));
    Session session;
    session.loginUrl = server.url;
    // The same server without the login part of the server field.
    const std::size_t schemeEnd = server.url.find("://") + 3;
    const std::size_t at = server.url.rfind('@', server.url.find('/', schemeEnd));
    session.plainUrl = at == std::string::npos || at < schemeEnd
                           ? server.url
                           : server.url.substr(0, schemeEnd) + server.url.substr(at + 1);
    session.from = EnvelopeAddress(params.from);
    session.recipients = recipients.get();
    session.message = &message;
    session.limits = limits;

    // TLS is required first; the library then never sends a login before it has TLS.
    Outcome o = Perform(session, {});
    if (o.code == CURLE_USE_SSL_FAILED && !server.implicitTls) {
        const auto notSent = [&](const Outcome& which) {
            std::string why = kTlsRefused;
            if (!which.conversation.refusal.empty() && !which.conversation.loginRefused)
                why += " (server: " + which.conversation.refusal + ")";
            return TransferOutcome{false,
                                   "mail '" + subject + "' not sent through " + where + ": " + why};
        };
        // Offered, then refused: a refusal anyone on the way could have forged.
        if (o.conversation.startTlsSent) return notSent(o);
        // Not offered at all: in clear, with the login only to this machine or when asked.
        const bool loginInClear =
            server.insecure || (limits.loopbackIsLocal && IsLoopbackAddress(o.peer));
        o = Perform(session, {CURLUSESSL_NONE, loginInClear, o.peer});
        if (o.code != CURLE_OK && !loginInClear && o.conversation.authOffered &&
            WantsLogin(o.conversation.refusal))
            return notSent(o);
    }
    if (o.code != CURLE_OK)
        return {false,
                "mail '" + subject + "' not sent through " + where + ": " + WhyNotSent(o, message)};
    return {true,
            "mail '" + subject + "' sent through " + where + " from " + OneLine(params.from) +
                " to " + RecipientsForMessages(params) +
                (params.attachments.empty()
                     ? std::string()
                     : " with " + std::to_string(params.attachments.size()) + " attachment(s)")};
}

}  // namespace helper
