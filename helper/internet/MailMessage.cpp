// The outgoing e-mail as MIME, produced in large blocks.
#include "MailMessage.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <random>

#include "MailHeaders.h"
#include "ReadingFile.h"

namespace helper {

namespace {

// Bytes of a file read and encoded at once: 4096 lines of 57 bytes (76 digits each).
constexpr std::size_t kLineBytes = 57;
constexpr std::size_t kBlockBytes = kLineBytes * 4096;

const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A boundary that no encoded part can hold: "=_" never appears in quoted-printable (a "=" is
// followed by hex digits or a line end), nor anywhere in base64 (no "_").
std::string MakeBoundary() {
    std::random_device random;
    char text[48];
    std::snprintf(text, sizeof text, "=_vantrell_%08x%08x%08x", unsigned(random()),
                  unsigned(random()), unsigned(random()));
    return text;
}

}  // namespace

std::string QuotedPrintable(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        const bool lastLine = end == std::string::npos;
        if (lastLine) end = text.size();
        // A blank at the end of a line would be lost on the way: it is encoded.
        std::size_t last = end;
        while (last > start && text[last - 1] == '\r') --last;
        std::size_t column = 0;
        for (std::size_t i = start; i < last; ++i) {
            const unsigned char ch = static_cast<unsigned char>(text[i]);
            if (ch == '\r') continue;
            const bool atEnd = i + 1 == last;
            char token[4] = {char(ch), 0, 0, 0};
            std::size_t length = 1;
            if (!((ch >= 33 && ch <= 126 && ch != '=') || ((ch == ' ' || ch == '\t') && !atEnd))) {
                token[0] = '=';
                token[1] = kHex[ch >> 4];
                token[2] = kHex[ch & 15];
                length = 3;
            }
            if (column + length > 75) {  // a soft line break keeps the line within 76
                out += "=\r\n";
                column = 0;
            }
            out.append(token, length);
            column += length;
        }
        if (lastLine) break;
        out += "\r\n";
        start = end + 1;
    }
    return out;
}

std::size_t Base64LinesSize(std::size_t size) {
    return (size + 2) / 3 * 4 + (size + kLineBytes - 1) / kLineBytes * 2;
}

std::size_t EncodeBase64Lines(const unsigned char* data, std::size_t size, char* out) {
    // Two digits at a time, from 12 bits of input.
    static const auto kPairs = [] {
        std::array<char, 2 * 4096> pairs{};
        for (std::size_t v = 0; v < 4096; ++v) {
            pairs[2 * v] = kDigits[v >> 6];
            pairs[2 * v + 1] = kDigits[v & 63];
        }
        return pairs;
    }();
    char* o = out;
    std::size_t i = 0;
    while (i < size) {
        const std::size_t lineEnd = std::min(size, i + kLineBytes);
        for (; i + 3 <= lineEnd; i += 3) {
            const unsigned v = unsigned(data[i]) << 16 | unsigned(data[i + 1]) << 8 | data[i + 2];
            std::memcpy(o, &kPairs[2 * (v >> 12)], 2);
            std::memcpy(o + 2, &kPairs[2 * (v & 0xfff)], 2);
            o += 4;
        }
        if (i < lineEnd) {  // one or two bytes left: the end of the data
            unsigned v = unsigned(data[i]) << 16;
            if (i + 1 < lineEnd) v |= unsigned(data[i + 1]) << 8;
            *o++ = kDigits[v >> 18 & 63];
            *o++ = kDigits[v >> 12 & 63];
            *o++ = i + 1 < lineEnd ? kDigits[v >> 6 & 63] : '=';
            *o++ = '=';
            i = lineEnd;
        }
        *o++ = '\r';
        *o++ = '\n';
    }
    return std::size_t(o - out);
}

void AppendBase64Lines(const unsigned char* data, std::size_t size, std::string& out) {
    const std::size_t at = out.size();
    out.resize(at + Base64LinesSize(size));
    out.resize(at + EncodeBase64Lines(data, size, out.data() + at));
}

MailMessage::MailMessage(const EmailParams& params, std::vector<std::string> attachments,
                         std::time_t now)
    : m_boundary(MakeBoundary()) {
    std::string head;
    for (const std::string& header : MailHeaders(params, now)) head += header + "\r\n";
    head += "MIME-Version: 1.0\r\nContent-Type: multipart/mixed;\r\n boundary=\"" + m_boundary +
            "\"\r\n\r\n";
    head += "--" + m_boundary +
            "\r\nContent-Type: text/plain; charset=UTF-8\r\n"
            "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
    head += QuotedPrintable(params.message);
    head += "\r\n";  // the line end before a delimiter belongs to the delimiter
    m_pieces.push_back({std::move(head), {}});
    for (std::string& path : attachments) {
        m_pieces.push_back({"--" + m_boundary + "\r\nContent-Type: " + ContentTypeFor(path) +
                                "\r\n" + AttachmentDisposition(path) +
                                "\r\nContent-Transfer-Encoding: base64\r\n\r\n",
                            {}});
        m_pieces.push_back({{}, std::move(path)});
    }
    m_pieces.push_back({"--" + m_boundary + "--\r\n", {}});
}

MailMessage::~MailMessage() { CloseFile(); }

void MailMessage::CloseFile() {
    platform::CloseReading(m_fd);
    m_fd = -1;
}

void MailMessage::Rewind() {
    CloseFile();
    m_next = 0;
    m_pending.clear();
    m_handed = 0;
    m_problem.clear();
}

bool MailMessage::OpenFile(const std::string& path) {
    bool regular = false;
    m_fd = platform::OpenForReading(path, &regular);
    if (m_fd < 0 || !regular) {
        m_problem = "attachment " + path +
                    " cannot be read: " + (m_fd < 0 ? std::strerror(errno) : "not a file");
        CloseFile();
        return false;
    }
    m_fileHadBytes = false;
    m_fileEnded = false;
    m_block.resize(kBlockBytes);
    return true;
}

long MailMessage::ReadBlock(const std::string& path) {
    std::size_t got = 0;
    while (!m_fileEnded && got < kBlockBytes) {
        const long n = platform::ReadSome(m_fd, m_block.data() + got, kBlockBytes - got);
        if (n < 0) {
            m_problem = "attachment " + path + " cannot be read: " + std::strerror(errno);
            CloseFile();
            return -1;
        }
        if (n == 0) m_fileEnded = true;
        got += std::size_t(n);
    }
    return long(got);
}

long MailMessage::Read(char* buffer, std::size_t size) {
    if (!m_problem.empty()) return -1;
    std::size_t filled = 0;
    while (filled < size) {
        if (m_handed < m_pending.size()) {
            const std::size_t n = std::min(size - filled, m_pending.size() - m_handed);
            std::memcpy(buffer + filled, m_pending.data() + m_handed, n);
            m_handed += n;
            filled += n;
            continue;
        }
        m_pending.clear();
        m_handed = 0;
        if (m_next >= m_pieces.size()) break;
        const Piece& piece = m_pieces[m_next];
        if (piece.file.empty()) {
            m_pending = piece.text;
            ++m_next;
            continue;
        }
        if (m_fd < 0 && !OpenFile(piece.file)) return -1;
        const long got = ReadBlock(piece.file);
        if (got < 0) return -1;
        if (got > 0) {
            // Straight into the library's buffer when the block fits, else kept for later.
            const std::size_t need = Base64LinesSize(std::size_t(got));
            if (size - filled >= need)
                filled += EncodeBase64Lines(m_block.data(), std::size_t(got), buffer + filled);
            else
                AppendBase64Lines(m_block.data(), std::size_t(got), m_pending);
            m_fileHadBytes = true;
        }
        if (m_fileEnded) {
            CloseFile();
            ++m_next;
            if (!m_fileHadBytes)
                m_pending = "\r\n";  // an empty part still needs the line end before the delimiter
        }
    }
    return long(filled);
}

std::string MailMessage::Text() {
    std::string text;
    char buffer[65536];
    long n;
    while ((n = Read(buffer, sizeof buffer)) > 0) text.append(buffer, std::size_t(n));
    return text;
}

}  // namespace helper
