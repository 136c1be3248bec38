// The header texts of an outgoing e-mail, apart from any server: addresses read from what the
// user typed ("Name <a@b>" or a bare a@b), text beyond ASCII as RFC 2047 encoded words (UTF-8,
// base64, at most 75 characters each, never splitting a character), lines folded as RFC 5322
// asks (at 78, at 76 where a line holds encoded words), the RFC 5322 date with English names,
// a unique Message-ID, and the attachments' file names and content types.
//
// A header value never carries a line break of the user's: outside text cannot add headers.
// Bcc recipients are never named in a header.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "HelperParams.h"

namespace helper {

// An address as typed: the display name (empty when none) and the address proper.
struct MailAddress {
    std::string display;
    std::string address;
};
MailAddress ParseMailAddress(const std::string& typed);

// The address for the SMTP envelope: "<a@b>".
std::string EnvelopeAddress(const std::string& typed);

// "Name: value" folded into lines of at most 78 characters (76 when `encoded`) where it has
// blanks to fold at, joined with CR LF and a blank; unfolding gives the line back.
std::string FoldHeader(const std::string& line, bool encoded);

// Text as blank-separated encoded words, each of whole characters; ASCII text without "=?" as it
// is.
std::string EncodeHeaderText(const std::string& text);

// RFC 5322 date in local time, with English names whatever the locale.
std::string MailDate(std::time_t now);

// "<time.pid.random@domain>", the domain the sender's, else this machine's name.
std::string MessageId(const std::string& from, std::time_t now);

// The message headers other than the MIME ones, each folded: Date, Message-ID, From, To, Cc,
// Subject. A message for Bcc recipients only names "undisclosed-recipients:;" as its To.
std::vector<std::string> MailHeaders(const EmailParams& params, std::time_t now);

// The content type of an attachment from the MIME database (by name, and by content when the
// file exists and its name says nothing); "application/octet-stream" when nothing is known.
std::string ContentTypeFor(const std::string& path);

// The Content-Disposition header of an attachment: its file name quoted when that is short
// ASCII, else as RFC 2231 continuations in UTF-8, every line within 78 characters.
std::string AttachmentDisposition(const std::string& path);

}  // namespace helper
