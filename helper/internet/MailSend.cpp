#include "MailSend.h"

#include "PathRules.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>

namespace helper {

namespace {

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using List = std::unique_ptr<curl_slist, ListDeleter>;

void Append(List& list, const std::string& item)
{
    curl_slist* grown = curl_slist_append(list.get(), item.c_str());
    if (grown) {
        (void)list.release();
        list.reset(grown);
    }
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

std::string Lower(std::string text)
{
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z')
            ch = char(ch - 'A' + 'a');
    return text;
}

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A header value never carries a line break: outside text cannot add headers of its own.
std::string HeaderValue(const std::string& text)
{
    std::string out;
    for (char ch : text)
        out += (ch == '\r' || ch == '\n') ? ' ' : ch;
    return out;
}

bool IsAscii(const std::string& text)
{
    for (unsigned char ch : text)
        if (ch >= 0x80)
            return false;
    return true;
}

std::string Base64(const std::string& data)
{
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const unsigned v = unsigned((unsigned char)data[i]) << 16 |
                           unsigned((unsigned char)data[i + 1]) << 8 | (unsigned char)data[i + 2];
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += kDigits[v >> 6 & 63];
        out += kDigits[v & 63];
    }
    if (i < data.size()) {
        unsigned v = unsigned((unsigned char)data[i]) << 16;
        if (i + 1 < data.size())
            v |= unsigned((unsigned char)data[i + 1]) << 8;
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += i + 1 < data.size() ? kDigits[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

// A subject beyond ASCII as an encoded word (UTF-8, base64).
std::string SubjectValue(const std::string& subject)
{
    const std::string value = HeaderValue(subject);
    if (IsAscii(value))
        return value;
    return "=?UTF-8?B?" + Base64(value) + "?=";
}

// RFC 5322 date in local time, with English names whatever the locale.
std::string MailDate(std::time_t now)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t{};
    localtime_r(&now, &t);
    long offset = t.tm_gmtoff / 60;
    const char sign = offset < 0 ? '-' : '+';
    if (offset < 0)
        offset = -offset;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                  kDays[t.tm_wday], t.tm_mday, kMonths[t.tm_mon], t.tm_year + 1900, t.tm_hour,
                  t.tm_min, t.tm_sec, sign, offset / 60, offset % 60);
    return text;
}

std::string LocalHostName()
{
    char name[256] = "";
    if (::gethostname(name, sizeof name - 1) != 0 || !*name)
        return "localhost";
    return name;
}

std::string MessageId(const std::string& from, std::time_t now)
{
    std::string domain;
    const std::size_t at = from.rfind('@');
    if (at != std::string::npos)
        domain = HeaderValue(from.substr(at + 1));
    for (char ch : domain)
        if (ch == '<' || ch == '>' || ch == ' ')
            domain.clear();
    if (domain.empty())
        domain = LocalHostName();
    std::random_device random;
    char unique[64];
    std::snprintf(unique, sizeof unique, "%lld.%d.%08x%08x", static_cast<long long>(now),
                  int(::getpid()), unsigned(random()), unsigned(random()));
    return "<" + std::string(unique) + "@" + domain + ">";
}

std::string JoinAddresses(const EmailParams& params, RecipientRole role)
{
    std::string joined;
    for (const Recipient& r : params.recipients) {
        if (r.role != role)
            continue;
        if (!joined.empty())
            joined += ", ";
        joined += HeaderValue(r.address);
    }
    return joined;
}

std::string RecipientsForMessages(const EmailParams& params)
{
    std::string text;
    const struct {
        RecipientRole role;
        const char* name;
    } kRoles[] = {{RecipientRole::To, "TO: "}, {RecipientRole::Cc, "CC: "},
                  {RecipientRole::Bcc, "BCC: "}};
    for (const auto& role : kRoles) {
        const std::string joined = JoinAddresses(params, role.role);
        if (joined.empty())
            continue;
        if (!text.empty())
            text += "; ";
        text += role.name + joined;
    }
    return text;
}

std::string EnvelopeAddress(const std::string& address)
{
    const std::string value = HeaderValue(address);
    if (!value.empty() && value.front() == '<')
        return value;
    return "<" + value + ">";
}

// The message with CR LF line ends, as SMTP carries it.
std::string BodyText(const std::string& message)
{
    std::string body;
    for (char ch : message) {
        if (ch == '\n')
            body += "\r\n";
        else if (ch != '\r')
            body += ch;
    }
    return body;
}

// The server's last refusal (a 4xx or 5xx reply), for the report of a refused mail. Later replies
// such as the 221 to the QUIT that follows a refusal do not hide it.
int RememberRefusal(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    if (type != CURLINFO_HEADER_IN || size == 0 || (data[0] != '4' && data[0] != '5'))
        return 0;
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    *static_cast<std::string*>(user) = line;
    return 0;
}

std::string CheckAttachment(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "attachment " + path + " cannot be read: " + std::strerror(errno);
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular ? std::string() : "attachment " + path + " is not a file";
}

}  // namespace

std::string ContentTypeFor(const std::string& fileName)
{
    static const struct {
        const char* extension;
        const char* type;
    } kTypes[] = {
        {"txt", "text/plain"},          {"log", "text/plain"},
        {"htm", "text/html"},           {"html", "text/html"},
        {"csv", "text/csv"},            {"xml", "application/xml"},
        {"json", "application/json"},   {"pdf", "application/pdf"},
        {"rtf", "application/rtf"},     {"zip", "application/zip"},
        {"gz", "application/gzip"},     {"tar", "application/x-tar"},
        {"7z", "application/x-7z-compressed"},
        {"png", "image/png"},           {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},         {"gif", "image/gif"},
        {"bmp", "image/bmp"},           {"svg", "image/svg+xml"},
        {"tif", "image/tiff"},          {"tiff", "image/tiff"},
        {"wav", "audio/wav"},           {"mp3", "audio/mpeg"},
        {"mp4", "video/mp4"},           {"doc", "application/msword"},
        {"xls", "application/vnd.ms-excel"},
        {"ppt", "application/vnd.ms-powerpoint"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        {"odt", "application/vnd.oasis.opendocument.text"},
        {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
        {"odp", "application/vnd.oasis.opendocument.presentation"},
    };
    const std::size_t slash = fileName.rfind('/');
    const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        const std::string extension = Lower(name.substr(dot + 1));
        for (const auto& t : kTypes)
            if (extension == t.extension)
                return t.type;
    }
    return "application/octet-stream";
}

std::string MailServerUrl(const std::string& server, const std::string& port,
                          const std::string& greeting)
{
    std::string host = Trim(server);
    std::string scheme = "smtp";
    if (StartsWith(Lower(host), "smtps://")) {
        scheme = "smtps";
        host = host.substr(8);
    } else if (StartsWith(Lower(host), "smtp://")) {
        host = host.substr(7);
    }
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    long number = std::atol(Trim(port).c_str());
    if (Trim(port).empty())
        number = scheme == "smtps" ? 465 : 25;
    return scheme + "://" + host + ":" + std::to_string(number) + "/" + greeting;
}

std::vector<std::string> MailHeaders(const EmailParams& params, std::time_t now)
{
    std::vector<std::string> headers = {
        "Date: " + MailDate(now),
        "Message-ID: " + MessageId(params.from, now),
        "From: " + HeaderValue(params.from),
    };
    const std::string to = JoinAddresses(params, RecipientRole::To);
    const std::string cc = JoinAddresses(params, RecipientRole::Cc);
    // A message for Bcc recipients only still names an (undisclosed) To.
    headers.push_back("To: " + (to.empty() && cc.empty() ? "undisclosed-recipients:;" : to));
    if (!cc.empty())
        headers.push_back("Cc: " + cc);
    headers.push_back("Subject: " + SubjectValue(params.subject));
    return headers;
}

TransferOutcome SendMail(const EmailParams& params, const MailLimits& limits)
{
    InitInternet();
    const std::string server = Trim(params.server);
    if (server.empty())
        return {false, "no mail server given"};
    const std::string url = MailServerUrl(params.server, params.port, LocalHostName());
    // The server field may carry a login (smtp://user:password@host): reports name the user only.
    const std::string where = ServerForMessages(url.substr(0, url.rfind('/')));
    if (Trim(params.from).empty())
        return {false, "no sender address given; nothing sent"};
    if (params.recipients.empty())
        return {false, "no recipient given; nothing sent"};
    std::vector<std::string> attachments;
    for (const std::string& path : params.attachments)
        attachments.push_back(platform::ExpandHomePath(path));
    for (const std::string& path : attachments) {
        const std::string problem = CheckAttachment(path);
        if (!problem.empty())
            return {false, problem + "; nothing sent"};
    }

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return {false, "the internet library could not start"};
    CURL* c = curl.get();

    List recipients;
    for (const Recipient& r : params.recipients)
        Append(recipients, EnvelopeAddress(r.address));
    List headers;
    for (const std::string& header : MailHeaders(params, std::time(nullptr)))
        Append(headers, header);

    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
    const std::string body = BodyText(params.message);
    curl_mimepart* text = curl_mime_addpart(mime.get());
    curl_mime_data(text, body.data(), body.size());
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const std::string& path : attachments) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        if (curl_mime_filedata(part, path.c_str()) != CURLE_OK)
            return {false, "attachment " + path + " cannot be read; nothing sent"};
        curl_mime_type(part, ContentTypeFor(path).c_str());
        curl_mime_encoder(part, "base64");
    }

    char errorText[CURL_ERROR_SIZE] = "";
    std::string refusal;
    const std::string from = EnvelopeAddress(Trim(params.from));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     long(StartsWith(url, "smtps:") ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_NETRC, long(CURL_NETRC_OPTIONAL));
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    SetTransferBasics(c, limits.connectTimeoutSeconds, limits.stallSeconds);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, limits.stallSeconds);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, RememberRefusal);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &refusal);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);  // feeds RememberRefusal; nothing is printed

    const CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) {
        std::string why = *errorText ? errorText : curl_easy_strerror(result);
        if (!refusal.empty())
            why += " (server: " + refusal + ")";
        return {false, "mail '" + HeaderValue(params.subject) + "' not sent through " + where +
                           ": " + why};
    }
    return {true, "mail '" + HeaderValue(params.subject) + "' sent through " + where + " from " +
                      HeaderValue(params.from) + " to " + RecipientsForMessages(params) +
                      (params.attachments.empty()
                           ? std::string()
                           : " with " + std::to_string(params.attachments.size()) +
                                 " attachment(s)")};
}

}  // namespace helper
