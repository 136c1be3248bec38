// Reading the "www" and "MMail" parameter files line by line into their fields.
#include "HelperParams.h"

#include <cerrno>
#include <fstream>
#include <iterator>

namespace helper {

namespace {

// Drops the CRs before a line end: one line break whether it was written as LF, CR LF, or (a
// CR LF inside the message, written in text mode) CR CR LF.
std::string TrimLineEnd(std::string_view line) {
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return std::string(line);
}

// Treats the end of the text as one last comma, so "a,b", "a,b," and "a,,b" all give a and b. An
// entry is taken as it stands, blanks included.
std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        if (comma > start) items.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// Binary mode leaves the CRs in place for SplitParamLines to drop. An empty file gives an empty
// string, not nullopt. RunTransferClass reads errno right after the call to word its failure
// message, so nothing may disturb errno on the way out.
std::optional<std::string> ReadParamFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        errno = EIO;
        return std::nullopt;
    }
    return text;
}

ParamLines SplitParamLines(std::string_view text, int count) {
    ParamLines out;
    std::size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        if (pos >= text.size()) {
            out.lines.emplace_back();
            continue;
        }
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            out.lines.push_back(TrimLineEnd(text.substr(pos)));
            // A last line without LF uses up the text, so the lines still to come and the rest are
            // empty.
            pos = text.size();
        } else {
            out.lines.push_back(TrimLineEnd(text.substr(pos, end - pos)));
            pos = end + 1;
        }
    }
    out.rest = std::string(text.substr(std::min(pos, text.size())));
    return out;
}

WwwParams ParseWwwParams(std::string_view text) {
    const ParamLines p = SplitParamLines(text, 6);
    WwwParams w;
    w.url = p.lines[0];
    w.localFile = p.lines[1];
    // Only the exact text "true" switches a flag on; "True", "1" or a missing line leave it off.
    w.httpProxy = p.lines[2] == "true";
    w.socksProxy = p.lines[3] == "true";
    w.proxyServer = p.lines[4];
    w.proxyPort = p.lines[5];
    return w;
}

// The kind is matched in capitals at the start of an entry, and blanks are trimmed once it is
// gone: "TO:a,CC: b ,c," gives To a, Cc b and To c.
std::vector<Recipient> ParseRecipients(std::string_view text) {
    std::vector<Recipient> recipients;
    for (std::string& entry : SplitList(text)) {
        Recipient r{RecipientRole::To, {}};
        std::string_view address = entry;
        if (StartsWith(address, "TO:")) {
            address.remove_prefix(3);
        } else if (StartsWith(address, "CC:")) {
            r.role = RecipientRole::Cc;
            address.remove_prefix(3);
        } else if (StartsWith(address, "BCC:")) {
            r.role = RecipientRole::Bcc;
            address.remove_prefix(4);
        }
        while (!address.empty() && address.front() == ' ') address.remove_prefix(1);
        while (!address.empty() && address.back() == ' ') address.remove_suffix(1);
        if (address.empty()) continue;
        r.address = std::string(address);
        recipients.push_back(std::move(r));
    }
    return recipients;
}

std::vector<std::string> ParseAttachments(std::string_view text) { return SplitList(text); }

// The first six lines are fields and everything after them is the message, so a message may have
// any number of lines.
EmailParams ParseEmailParams(std::string_view text) {
    const ParamLines p = SplitParamLines(text, 6);
    EmailParams e;
    e.server = p.lines[0];
    e.port = p.lines[1];
    e.subject = p.lines[2];
    e.from = p.lines[3];
    e.recipients = ParseRecipients(p.lines[4]);
    e.attachments = ParseAttachments(p.lines[5]);
    // Every line break of the message, however many CRs precede its LF, is one "\n".
    std::size_t start = 0;
    while (start < p.rest.size()) {
        std::size_t end = p.rest.find('\n', start);
        if (end == std::string::npos) {
            // The last piece has no LF after it and gets none here: "a\r\r\nb" becomes "a\nb",
            // without a break at the end.
            e.message += p.rest.substr(start);
            break;
        }
        e.message += TrimLineEnd(std::string_view(p.rest).substr(start, end - start));
        e.message += '\n';
        start = end + 1;
    }
    return e;
}

// The order must match the indexes ParseWwwParams reads.
std::vector<std::string> WwwParamLines(const WwwParamTexts& t) {
    return {t.url, t.localFile, t.httpProxy, t.socksProxy, t.proxyServer, t.proxyPort};
}

// The order must match ParseEmailParams. The message has to stay last, because a line break in an
// earlier text would shift the fields after it.
std::vector<std::string> EmailParamLines(const EmailParamTexts& t) {
    return {t.server, t.port, t.subject, t.from, t.recipients, t.attachments, t.message};
}

}  // namespace helper
