// The whole outgoing e-mail as MIME (RFC 2045, 2046), apart from any server: the headers, then
// a multipart/mixed body of the message text (UTF-8, quoted-printable) and one base64 part per
// attachment. The message is produced piece by piece into the caller's buffer, the attachment
// files read and encoded in large blocks, so a big attachment is never held whole in memory.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "HelperParams.h"

namespace helper {

// Text with "\n" line breaks as quoted-printable: CR LF line ends, lines of at most 76.
std::string QuotedPrintable(const std::string& text);

// base64 of `size` bytes appended to `out` in lines of 76 digits, each ending in CR LF. Only the
// last block of a file may hold a number of bytes that is not a multiple of 57.
void AppendBase64Lines(const unsigned char* data, std::size_t size, std::string& out);

class MailMessage {
  public:
    // `attachments` are the paths as they are read (a leading "~/" already expanded).
    MailMessage(const EmailParams& params, std::vector<std::string> attachments, std::time_t now);
    ~MailMessage();
    MailMessage(const MailMessage&) = delete;
    MailMessage& operator=(const MailMessage&) = delete;

    // Fills `buffer` with the next bytes of the message, up to `size`: the count, 0 at its end,
    // -1 when an attachment could not be read (Problem() says which and why).
    long Read(char* buffer, std::size_t size);
    // Back to the first byte, for another attempt.
    void Rewind();
    const std::string& Problem() const { return m_problem; }
    const std::string& Boundary() const { return m_boundary; }

    // The whole message at once (for small messages and checks).
    std::string Text();

  private:
    struct Piece {
        std::string text;  // as it is sent, or
        std::string file;  // a file sent base64 encoded
    };
    bool OpenFile(const std::string& path);
    long ReadBlock(const std::string& path);
    void CloseFile();

    std::string m_boundary;
    std::vector<Piece> m_pieces;
    std::size_t m_next = 0;  // the piece to produce next
    std::string m_pending;   // produced, not yet handed out
    std::size_t m_handed = 0;
    int m_fd = -1;
    bool m_fileHadBytes = false;
    bool m_fileEnded = false;
    std::vector<unsigned char> m_block;
    std::string m_problem;
};

}  // namespace helper
