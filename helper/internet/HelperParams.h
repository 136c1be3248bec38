// The parameter files of the "www" and "MMail" helper classes: the lines the scheduler writes,
// and the same files read back. The scheduler writes them in text mode (CR LF line ends, none
// after the last line); a file edited by hand with plain LF line ends reads the same.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace helper {

// The contents of a parameter file, or nothing (errno set) when it cannot be read.
std::optional<std::string> ReadParamFile(const std::string& path);

// The first `count` lines of text, each without its line end, and what follows them (the whole
// rest, line ends included). Missing lines read as empty.
struct ParamLines {
    std::vector<std::string> lines;
    std::string rest;
};
ParamLines SplitParamLines(std::string_view text, int count);

// www.txt: URL, local file, HTTP proxy flag, SOCKS proxy flag, proxy server, proxy port.
struct WwwParams {
    std::string url;
    std::string localFile;
    bool httpProxy = false;
    bool socksProxy = false;
    std::string proxyServer;
    std::string proxyPort;
};
WwwParams ParseWwwParams(std::string_view text);

// The lines of www.txt as a web download task writes them, the two flags "true" or "false".
struct WwwParamTexts {
    std::string url, localFile, httpProxy, socksProxy, proxyServer, proxyPort;
};
std::vector<std::string> WwwParamLines(const WwwParamTexts& texts);

enum class RecipientRole { To, Cc, Bcc };
struct Recipient {
    RecipientRole role;
    std::string address;
};

// email.txt: server, port, subject, sender, recipients text, attachments text, then the message.
struct EmailParams {
    std::string server;
    std::string port;
    std::string subject;
    std::string from;
    std::vector<Recipient> recipients;
    std::vector<std::string> attachments;
    std::string message;  // line breaks as "\n"
};
EmailParams ParseEmailParams(std::string_view text);

// The lines of email.txt as an e-mail task writes them: the recipients and attachments as the
// task stores them ("TO:a,CC:b," and "path1,path2,"), the message last, its line breaks kept.
struct EmailParamTexts {
    std::string server, port, subject, from, recipients, attachments, message;
};
std::vector<std::string> EmailParamLines(const EmailParamTexts& texts);

// "TO:a,CC:b,BCC:c," into its entries; an entry without a kind is a To recipient, one without an
// address is left out.
std::vector<Recipient> ParseRecipients(std::string_view text);
// "path1,path2," into its paths; empty entries are left out.
std::vector<std::string> ParseAttachments(std::string_view text);

}  // namespace helper
