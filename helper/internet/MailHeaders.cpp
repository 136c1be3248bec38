// The header texts of an outgoing e-mail: addresses, encoded words, folding, the date, the
// Message-ID, and the attachments' names and content types.
#include "MailHeaders.h"

#include <QByteArray>
#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <cstdio>
#include <random>

#include "HostFacts.h"

namespace helper {

namespace {

constexpr std::size_t kFoldAt = 78;         // RFC 5322: lines SHOULD stay within 78
constexpr std::size_t kEncodedFoldAt = 76;  // RFC 2047: a line holding encoded words, 76
// Bytes of text in one encoded word: "=?UTF-8?B?" + 52 base64 digits + "?=" is 64 characters,
// so even "Subject: " and its first word stay within 76.
constexpr std::size_t kWordBytes = 39;

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Line breaks become blanks: a value never starts a header of its own.
std::string OneLine(const std::string& text) {
    // Each CR or LF is replaced by one blank, so a CR LF becomes two and the length stays the
    // same.
    std::string out = text;
    for (char& ch : out)
        if (ch == '\r' || ch == '\n') ch = ' ';
    return out;
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

bool NeedsEncoding(const std::string& text) {
    // The bytes are read as unsigned: where char is signed, a byte from 0x80 up would be negative
    // and the first test would not catch it. A tab counts as plain text.
    for (unsigned char ch : text)
        if (ch >= 0x80 || (ch < 0x20 && ch != '\t') || ch == 0x7f) return true;
    return text.find("=?") != std::string::npos;  // would read as an encoded word
}

std::string Base64(std::string_view data) {
    return QByteArray(data.data(), qsizetype(data.size())).toBase64().toStdString();
}

// The length of the UTF-8 character that starts at `at`; a byte that starts no well-formed
// character counts alone.
std::size_t CharLength(const std::string& text, std::size_t at) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    // The lead byte announces the length. Anything below 0xc0 is ASCII or a stray continuation
    // byte and counts as 1. The bytes after it must then exist and be continuation bytes: C3 A9
    // gives 2, while C3 followed by "a" gives 1.
    const std::size_t length = lead < 0xc0   ? 1
                               : lead < 0xe0 ? 2
                               : lead < 0xf0 ? 3
                               : lead < 0xf8 ? 4
                                             : 1;
    if (at + length > text.size()) return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) return 1;
    return length;
}

// RFC 5322 specials: a display name holding one goes in quotes.
bool HasSpecials(const std::string& text) {
    return text.find_first_of("()<>[]:;@\\,.\"") != std::string::npos;
}

// Puts a backslash before each quote and backslash, so a"b becomes "a\"b". ParseMailAddress undoes
// this for display names.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}

std::string HeaderAddress(const std::string& typed) {
    const MailAddress a = ParseMailAddress(typed);
    if (a.display.empty()) return a.address;
    // Encoding is tested first because an encoded word inside quotes would be shown literally by
    // mail readers. Its base64 form holds none of the specials, so it needs no quotes.
    const std::string name = NeedsEncoding(a.display) ? EncodeHeaderText(a.display)
                             : HasSpecials(a.display) ? Quoted(a.display)
                                                      : a.display;
    return name + " <" + a.address + ">";
}

std::string JoinAddresses(const EmailParams& params, RecipientRole role) {
    std::string joined;
    for (const Recipient& r : params.recipients) {
        if (r.role != role) continue;
        if (!joined.empty()) joined += ", ";
        joined += HeaderAddress(r.address);
    }
    return joined;
}

std::string Header(const std::string& name, const std::string& value) {
    // EncodeHeaderText also encodes plain text that contains "=?", so in a text it has handled
    // that mark stands for an encoded word and selects the shorter line limit.
    const std::string line = name + ": " + value;
    return FoldHeader(line, line.find("=?") != std::string::npos);
}

// Checks the characters only, not the form of a domain. It is enough to keep blanks, brackets and
// a second "@" out of the Message-ID.
bool IsDomainText(const std::string& text) {
    if (text.empty()) return false;
    for (char ch : text)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
              ch == '.' || ch == '-'))
            return false;
    return true;
}

std::string LocalHostName() {
    std::string name = platform::HostName();
    if (!IsDomainText(name)) return "localhost";
    return name;
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// RFC 2231 attribute characters stay, every other byte becomes %XX.
std::vector<std::string> PercentEncoded(const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::vector<std::string> pieces;
    for (unsigned char ch : name) {
        const bool plain =
            (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
            std::string_view("!#$&+-.^_`|~").find(char(ch)) != std::string_view::npos;
        // One piece per byte, so AttachmentDisposition can break between pieces without cutting a
        // %XX in two. A blank gives "%20"; the two bytes of "é" give "%C3" and "%A9".
        pieces.push_back(plain ? std::string(1, char(ch))
                               : std::string{'%', kHex[ch >> 4], kHex[ch & 15]});
    }
    return pieces;
}

}  // namespace

// Takes either a bare address or a display name followed by the address in angle brackets. The
// last "<" is the one that counts, so a display name may contain one itself. Text that does not
// end in ">" is returned whole as the address, with an empty display name.
MailAddress ParseMailAddress(const std::string& typed) {
    const std::string text = Trim(OneLine(typed));
    const std::size_t open = text.rfind('<');
    if (text.empty() || text.back() != '>' || open == std::string::npos) return {{}, text};
    MailAddress a;
    // The 2 stands for the two brackets: "X <a@b>" has 7 characters with "<" at 2, which leaves 3
    // for "a@b".
    a.address = Trim(text.substr(open + 1, text.size() - open - 2));
    std::string display = Trim(text.substr(0, open));
    if (display.size() >= 2 && display.front() == '"' && display.back() == '"') {
        std::string unquoted;
        for (std::size_t i = 1; i + 1 < display.size(); ++i) {
            // A backslash is dropped and the character after it kept. The bound stops this at the
            // closing quote, so a backslash right before that quote is kept as text.
            if (display[i] == '\\' && i + 2 < display.size()) ++i;
            unquoted += display[i];
        }
        display = unquoted;
    }
    a.display = display;
    return a;
}

// The display name is left out here. Line breaks have become blanks in ParseMailAddress, so the
// result stays on one line.
std::string EnvelopeAddress(const std::string& typed) {
    return "<" + ParseMailAddress(typed).address + ">";
}

// Each break goes in before an existing blank, which then opens the continuation line; taking the
// breaks out again gives the original text. Every cut lies above 0, so each pass shortens the rest
// and the loop ends.
std::string FoldHeader(const std::string& line, bool encoded) {
    const std::size_t limit = encoded ? kEncodedFoldAt : kFoldAt;
    std::string out;
    std::string_view rest = line;
    // The first line keeps the header's name: never fold before the colon.
    std::size_t earliest = line.find(':') == std::string::npos ? 0 : line.find(':') + 1;
    while (rest.size() > limit) {
        const std::size_t lastText = rest.find_last_not_of(" \t");
        const std::size_t firstText = rest.find_first_not_of(" \t");
        // A blank to fold at, with text before it on this line and text after it.
        auto foldable = [&](std::size_t i) {
            // For "Subject: word" the colon is at 7 and earliest is 8, so the blank at 8 is
            // refused and the name is not left alone on its line. The tests against firstText and
            // lastText prevent a line made of blanks only.
            return IsBlank(rest[i]) && i > earliest && i > firstText && i < lastText;
        };
        std::size_t cut = std::string_view::npos;
        // Searches backwards from the limit for the longest line that fits: a cut at index 78
        // leaves exactly 78 characters before the break.
        for (std::size_t i = std::min(limit, rest.size() - 1);
             i > 0 && cut == std::string_view::npos; --i)
            if (foldable(i)) cut = i;
        for (std::size_t i = limit + 1; i < rest.size() && cut == std::string_view::npos; ++i)
            if (foldable(i))
                cut = i;  // a word longer than a line: fold at the first blank after it
        // Without a usable blank the rest goes out as one long line, since a break inside a word
        // would change the value.
        if (cut == std::string_view::npos) break;
        out.append(rest.substr(0, cut));
        out += "\r\n";
        rest.remove_prefix(cut);
        // Only the first line carries the header's name.
        earliest = 0;
    }
    out.append(rest);
    return out;
}

// Readers drop the blank between two neighbouring encoded words, so the pieces join up without a
// gap, and FoldHeader can break the line at that blank.
std::string EncodeHeaderText(const std::string& text) {
    if (!NeedsEncoding(text)) return text;
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size()) {
            const std::size_t length = CharLength(text, end);
            // Ends the word before a character that would not fit whole. Twenty "é" are 40 bytes,
            // so the first word takes 19 of them (38 bytes) and the second takes one. A character
            // has at most 4 bytes, so each word takes at least one and the loop moves on.
            if (end + length - at > kWordBytes) break;
            end += length;
        }
        if (!out.empty()) out += ' ';
        out += "=?UTF-8?B?" + Base64(std::string_view(text).substr(at, end - at)) + "?=";
        at = end;
    }
    return out;
}

// The names come from fixed tables because the header needs the English ones, whatever the locale.
std::string MailDate(std::time_t now) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t{};
    localtime_r(&now, &t);
    // From seconds to minutes east of UTC. The sign is taken off first, as division and remainder
    // would both carry it: -12600 seconds is -210 minutes, printed as "-0330".
    long offset = t.tm_gmtoff / 60;
    const char sign = offset < 0 ? '-' : '+';
    if (offset < 0) offset = -offset;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                  kDays[t.tm_wday], t.tm_mday, kMonths[t.tm_mon], t.tm_year + 1900, t.tm_hour,
                  t.tm_min, t.tm_sec, sign, offset / 60, offset % 60);
    return text;
}

// The part after the "@" is the sender's domain, or this computer's name when the sender has none
// or it holds other characters.
std::string MessageId(const std::string& from, std::time_t now) {
    const std::string address = ParseMailAddress(from).address;
    const std::size_t at = address.rfind('@');
    std::string domain = at == std::string::npos ? std::string() : address.substr(at + 1);
    if (!IsDomainText(domain)) domain = LocalHostName();
    std::random_device random;
    char unique[64];
    // The time and process ID alone would repeat for two messages made by one process within a
    // second; the 64 random bits tell them apart.
    std::snprintf(unique, sizeof unique, "%lld.%d.%08x%08x", static_cast<long long>(now),
                  int(platform::ProcessId()), unsigned(random()), unsigned(random()));
    return "<" + std::string(unique) + "@" + domain + ">";
}

// Each entry is one complete header without a closing line break, though a folded one has CR LF
// inside. The date and the Message-ID are built from the same time.
std::vector<std::string> MailHeaders(const EmailParams& params, std::time_t now) {
    std::vector<std::string> headers = {
        "Date: " + MailDate(now),
        "Message-ID: " + MessageId(params.from, now),
        Header("From", HeaderAddress(params.from)),
    };
    // Only To and Cc are collected. Bcc recipients appear in no header, which is what keeps them
    // hidden from the others.
    const std::string to = JoinAddresses(params, RecipientRole::To);
    const std::string cc = JoinAddresses(params, RecipientRole::Cc);
    headers.push_back(Header("To", to.empty() && cc.empty() ? "undisclosed-recipients:;" : to));
    if (!cc.empty()) headers.push_back(Header("Cc", cc));
    // Line breaks have to go before the encoding; afterwards they would be hidden inside the
    // base64 text and come back when it is decoded.
    headers.push_back(Header("Subject", EncodeHeaderText(OneLine(params.subject))));
    return headers;
}

std::string ContentTypeFor(const std::string& path) {
    const QMimeDatabase database;
    // The path is turned into a QString by the file system's encoding, so names outside ASCII find
    // their file.
    const QMimeType type =
        database.mimeTypeForFile(QFile::decodeName(QByteArray::fromStdString(path)));
    // An empty file is "application/x-zerosize" to the database: that says nothing of its kind.
    if (!type.isValid() || type.isDefault() || type.name() == "application/x-zerosize")
        return "application/octet-stream";
    return type.name().toStdString();
}

// Tries three forms in turn: the quoted name on the first line, the quoted name on a line of its
// own, and the percent-encoded name, split if need be. With nothing to escape, names up to 34
// characters fit the first form and up to 66 the second.
std::string AttachmentDisposition(const std::string& path) {
    const std::string name = BaseName(path);
    const std::string head = "Content-Disposition: attachment;";
    // The quoted forms are for printable ASCII only; an empty name or any other byte leads to the
    // percent-encoded form.
    bool plain = !name.empty();
    for (unsigned char ch : name) plain = plain && ch >= 0x20 && ch < 0x7f;
    if (plain) {
        const std::string parameter = "filename=" + Quoted(name);
        if (head.size() + 1 + parameter.size() <= kFoldAt) return head + " " + parameter;
        if (1 + parameter.size() <= kFoldAt) return head + "\r\n " + parameter;
    }
    // Pieces of at most one line each: " filename*N*=" + [charset''] + text + ";".
    const std::vector<std::string> bytes = PercentEncoded(name);
    std::vector<std::string> segments(1);
    for (const std::string& b : bytes) {
        // 14 is the length of " filename*NN*=" with a two-digit number, 7 that of "UTF-8''", which
        // only the first piece carries; the 1 added below is the semicolon. This leaves 56
        // characters for the first piece and 63 for each later one.
        const std::size_t used = 14 + (segments.size() == 1 ? 7 : 0) + segments.back().size();
        if (used + b.size() + 1 > kFoldAt) segments.emplace_back();
        segments.back() += b;
    }
    // A single piece needs no number: "é.txt" gives filename*=UTF-8''%C3%A9.txt.
    if (segments.size() == 1) return head + "\r\n filename*=UTF-8''" + segments[0];
    std::string out = head;
    for (std::size_t i = 0; i < segments.size(); ++i)
        out += "\r\n filename*" + std::to_string(i) + "*=" + (i == 0 ? "UTF-8''" : "") +
               segments[i] + (i + 1 < segments.size() ? ";" : "");
    return out;
}

}  // namespace helper
