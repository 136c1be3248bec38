// The outgoing e-mail without a server: header encoding and folding, addresses, content types,
// attachment names, quoted-printable text and base64 attachments produced in blocks.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "LoopbackServers.h"
#include "MailHeaders.h"
#include "MailMessage.h"
#include "MailSend.h"

using namespace helper;
using loopback::TempDir;
using loopback::WriteFile;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Every line break of a folded header is followed by a blank; unfolding removes the breaks.
std::string Unfold(const std::string& header) {
    std::string out;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header.compare(i, 2, "\r\n") == 0 && i + 2 < header.size() &&
            (header[i + 2] == ' ' || header[i + 2] == '\t')) {
            ++i;
            continue;
        }
        out += header[i];
    }
    return out;
}

// The text of a header value as a reader sees it: encoded words decoded, the blanks between
// two of them dropped (RFC 2047, 6.2).
std::string Decoded(const std::string& value) {
    std::string out;
    std::size_t at = 0;
    bool lastWasWord = false;
    while (at < value.size()) {
        const std::size_t word = value.find("=?UTF-8?B?", at);
        std::string between =
            value.substr(at, word == std::string::npos ? std::string::npos : word - at);
        if (!(lastWasWord && word != std::string::npos &&
              between.find_first_not_of(" \t") == std::string::npos))
            out += between;
        if (word == std::string::npos) break;
        const std::size_t end = value.find("?=", word + 10);
        out += QByteArray::fromBase64(
                   QByteArray::fromStdString(value.substr(word + 10, end - word - 10)))
                   .toStdString();
        at = end + 2;
        lastWasWord = true;
    }
    return out;
}

// Checks the lines of one header: within 78, within 76 where a line holds an encoded word,
// every encoded word within 75; returns the value it reads as.
std::string CheckedValue(const std::string& header, const std::string& name) {
    for (const std::string& line : Lines(header)) {
        const bool encoded = line.find("=?") != std::string::npos;
        EXPECT_LE(line.size(), encoded ? 76u : 78u) << line;
        std::size_t at = 0;
        while ((at = line.find("=?", at)) != std::string::npos) {
            const std::size_t end = line.find("?=", at + 10);
            EXPECT_NE(end, std::string::npos) << line;
            EXPECT_LE(end + 2 - at, 75u) << line;
            at = end + 2;
        }
    }
    const std::string line = Unfold(header);
    EXPECT_EQ(line.rfind(name + ": ", 0), 0u) << line;
    return Decoded(line.substr(name.size() + 2));
}

std::string HeaderNamed(const std::vector<std::string>& headers, const std::string& name) {
    for (const std::string& h : headers)
        if (h.rfind(name + ": ", 0) == 0) return h;
    return {};
}

}  // namespace

TEST(MailHeaders, SubjectsEncodedAndFolded) {
    const std::string cases[] = {
        "Quarterly figures",
        // The long subjects are one text each, written over two lines.
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
        "A long plain subject that goes on and on, well beyond the seventy-eight characters of a "
        "line",
        // 72 characters, 144 bytes: one 144-character encoded word before.
        "Ärger über Öl, Übel für Ähren — äußerst übel: Grüße an Zoë, Jürgen und Björn, bis "
        "Übermorgen",
        "日本語の件名はとても長くなることがあります、それでも正しく折り返されなければなりません",
        "Emoji 🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉 at the end 🎉",
        "Looks encoded =?UTF-8?B?SGk=?= but was typed",
        "  blanks  inside   and around  ",
        "",
    };
    for (const std::string& subject : cases) {
        EmailParams e;
        e.from = "me@example.org";
        e.subject = subject;
        e.recipients = {{RecipientRole::To, "a@example.org"}};
        const std::vector<std::string> headers = MailHeaders(e, 0);
        EXPECT_EQ(CheckedValue(HeaderNamed(headers, "Subject"), "Subject"), subject) << subject;
    }
}

TEST(MailHeaders, AddressesWithDisplayNames) {
    EmailParams e;
    e.from = "Zoë Müller-Lüdenscheidt vom Büro für Übersetzungen <zoe@example.org>";
    e.subject = "x";
    e.recipients = {{RecipientRole::To, "\"Smith, John\" <john@example.org>"},
                    {RecipientRole::To, "plain@example.org"},
                    {RecipientRole::To, "Jürgen <j@example.org>"},
                    {RecipientRole::Cc, "Ben Boe <ben@example.org>"},
                    {RecipientRole::Bcc, "Hidden Person <hidden@example.org>"}};
    const std::vector<std::string> headers = MailHeaders(e, 0);
    EXPECT_EQ(CheckedValue(HeaderNamed(headers, "From"), "From"),
              "Zoë Müller-Lüdenscheidt vom Büro für Übersetzungen <zoe@example.org>");
    EXPECT_EQ(CheckedValue(HeaderNamed(headers, "To"), "To"),
              "\"Smith, John\" <john@example.org>, plain@example.org, Jürgen <j@example.org>");
    EXPECT_EQ(CheckedValue(HeaderNamed(headers, "Cc"), "Cc"), "Ben Boe <ben@example.org>");
    // No raw 8-bit text in any header, no Bcc anywhere.
    for (const std::string& h : headers) {
        for (unsigned char ch : h) EXPECT_LT(ch, 0x80) << h;
        EXPECT_EQ(h.find("hidden"), std::string::npos) << h;
        EXPECT_EQ(h.find("Hidden"), std::string::npos) << h;
    }
    EXPECT_NE(HeaderNamed(headers, "Message-ID").find("@example.org>"), std::string::npos);

    EXPECT_EQ(EnvelopeAddress("Jürgen <j@example.org>"), "<j@example.org>");
    EXPECT_EQ(EnvelopeAddress(" j@example.org "), "<j@example.org>");
    EXPECT_EQ(EnvelopeAddress("<j@example.org>"), "<j@example.org>");
}

TEST(MailHeaders, HeadersCannotBeInjected) {
    EmailParams e;
    e.from = "me@example.org\r\nBcc: spy@evil";
    e.subject = "Hi\nX-Evil: 1";
    e.recipients = {{RecipientRole::To, "a@x\r\nX-Evil: 2"}, {RecipientRole::Bcc, "hidden@x"}};
    for (const std::string& h : MailHeaders(e, 0)) {
        const std::string line = Unfold(h);
        EXPECT_EQ(line.find('\n'), std::string::npos) << h;
        EXPECT_EQ(line.find('\r'), std::string::npos) << h;
        EXPECT_EQ(h.find("hidden@x"), std::string::npos) << h;
    }
    // Bcc recipients only: the To names nobody.
    e.recipients = {{RecipientRole::Bcc, "hidden@x"}};
    EXPECT_EQ(HeaderNamed(MailHeaders(e, 0), "To"), "To: undisclosed-recipients:;");
}

TEST(MailSend, ServersAndLoopbackAddresses) {
    const struct {
        const char* server;
        const char* port;
        const char* url;
        bool implicitTls, insecure;
    } servers[] = {
        {"mail.example.org", "25", "smtp://mail.example.org:25/me", false, false},
        {"mail.example.org", "", "smtp://mail.example.org:25/me", false, false},
        {"smtps://mail.example.org", "", "smtps://mail.example.org:465/me", true, false},
        {"smtps://mail.example.org/", "2465", "smtps://mail.example.org:2465/me", true, false},
        {" smtp://relay ", "587", "smtp://relay:587/me", false, false},
        {"SMTP+insecure://relay", "", "smtp://relay:25/me", false, true},
    };
    for (const auto& s : servers) {
        const MailServer got = ParseMailServer(s.server, s.port, "me");
        EXPECT_EQ(got.url, s.url) << s.server;
        EXPECT_EQ(got.implicitTls, s.implicitTls) << s.server;
        EXPECT_EQ(got.insecure, s.insecure) << s.server;
    }
    for (const char* local : {"127.0.0.1", "127.1.2.3", "::1", "::ffff:127.0.0.1"})
        EXPECT_TRUE(IsLoopbackAddress(local)) << local;
    for (const char* remote : {"10.0.0.1", "128.0.0.1", "::2", "::ffff:10.0.0.1", "localhost", ""})
        EXPECT_FALSE(IsLoopbackAddress(remote)) << remote;
}

class MailParts : public TempDir {};

TEST_F(MailParts, ContentTypesFromTheMimeDatabase) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += char(i * 7 % 256);
    const struct {
        const char* name;
        std::string contents;
        const char* type;
    } cases[] = {
        {"report.PDF", "%PDF-1.4\n", "application/pdf"},
        {"notes.txt", "first line\n", "text/plain"},
        {"photo.jpeg", binary, "image/jpeg"},
        {"sheet.xlsx", binary, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"drawing.odg", binary, "application/vnd.oasis.opendocument.graphics"},
        {"notes-without-extension", "plain words\nand more\n", "text/plain"},
        {"noise.zqx", binary, "application/octet-stream"},
        {"empty", "", "application/octet-stream"},
    };
    for (const auto& c : cases) {
        WriteFile(Path(c.name), c.contents);
        EXPECT_EQ(ContentTypeFor(Path(c.name)), c.type) << c.name;
    }
}

TEST_F(MailParts, AttachmentNamesWithinTheLine) {
    const std::string names[] = {
        "figures.xlsx",
        "with \"quotes\" and \\ backslash.txt",
        std::string(90, 'n') + ".txt",
        "Übersicht für März.pdf",
        "日本語のとても長いファイル名のテストです、折り返しが必要になるはずです.txt",
    };
    for (const std::string& name : names) {
        const std::string header = AttachmentDisposition("/some/dir/" + name);
        for (const std::string& line : Lines(header)) {
            EXPECT_LE(line.size(), 78u) << line;
            for (unsigned char ch : line) EXPECT_LT(ch, 0x80) << line;
        }
        EXPECT_EQ(header.rfind("Content-Disposition: attachment;", 0), 0u) << header;
    }
    EXPECT_EQ(AttachmentDisposition("/d/figures.xlsx"),
              "Content-Disposition: attachment; filename=\"figures.xlsx\"");
    EXPECT_EQ(AttachmentDisposition("/d/ä b.txt"),
              "Content-Disposition: attachment;\r\n filename*=UTF-8''%C3%A4%20b.txt");
}

// A tiny reader of quoted-printable, to check the encoder against.
std::string FromQuotedPrintable(const std::string& encoded) {
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '=' && encoded.compare(i + 1, 2, "\r\n") == 0) {
            i += 2;
        } else if (encoded[i] == '=') {
            out += char(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (encoded.compare(i, 2, "\r\n") == 0) {
            out += '\n';
            ++i;
        } else {
            out += encoded[i];
        }
    }
    return out;
}

TEST(MailMessageText, QuotedPrintable) {
    const std::string cases[] = {
        "Hello,\n\nthe figures are attached.\n.\nA line with a dot alone above.",
        std::string(200, 'x') + "\n" + std::string(150, '=') + "\nend",
        "trailing blank \ntrailing tab\t\n  \nSchöne Grüße — 日本語 " + std::string(80, 'a') + " ü",
        "ends with a line break\n",
        "",
    };
    for (const std::string& text : cases) {
        const std::string encoded = QuotedPrintable(text);
        EXPECT_EQ(FromQuotedPrintable(encoded), text) << text;
        for (const std::string& line : Lines(encoded)) {
            EXPECT_LE(line.size(), 76u) << line;
            EXPECT_TRUE(line.empty() || (line.back() != ' ' && line.back() != '\t')) << line;
            for (unsigned char ch : line) EXPECT_LT(ch, 0x80) << line;
        }
    }
}

// Attachments of every size around the line and block lengths come out whole, whatever the size
// of the buffer the library offers.
TEST_F(MailParts, AttachmentsStreamedInBlocks) {
    const std::size_t block = 57 * 4096;
    std::vector<std::string> paths;
    std::vector<std::string> contents;
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(56), std::size_t(57),
                             std::size_t(58), block - 1, block, block + 1, 3 * block + 100}) {
        std::string data(size, '\0');
        for (std::size_t i = 0; i < size; ++i) data[i] = char((i * 2654435761u) >> 13);
        paths.push_back(Path("file" + std::to_string(size) + ".bin"));
        WriteFile(paths.back(), data);
        contents.push_back(data);
    }
    EmailParams e;
    e.from = "me@example.org";
    e.recipients = {{RecipientRole::To, "a@example.org"}};
    e.message = "see attached";
    MailMessage message(e, paths, 0);
    const std::string whole = message.Text();
    for (std::size_t size :
         {std::size_t(1), std::size_t(7), std::size_t(65536), std::size_t(1 << 20)}) {
        message.Rewind();
        std::string text;
        std::vector<char> buffer(size);
        long n;
        while ((n = message.Read(buffer.data(), size)) > 0)
            text.append(buffer.data(), std::size_t(n));
        EXPECT_EQ(n, 0);
        EXPECT_EQ(text, whole) << "buffer of " << size;
    }
    // Each attachment's part is its base64 in lines of 76, then the next delimiter.
    const std::string delimiter = "--" + message.Boundary();
    std::size_t at = whole.find(delimiter + "\r\n");  // the text part
    for (std::size_t i = 0; i < paths.size(); ++i) {
        at = whole.find(delimiter + "\r\n", at + 1);
        ASSERT_NE(at, std::string::npos);
        const std::size_t body = whole.find("\r\n\r\n", at) + 4;
        const std::size_t end = whole.find("\r\n" + delimiter, body - 2);
        const std::string encoded = whole.substr(body, end - body);
        for (const std::string& line : Lines(encoded)) EXPECT_LE(line.size(), 76u);
        EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(encoded)).toStdString(),
                  contents[i])
            << paths[i];
    }
    EXPECT_EQ(whole.substr(whole.size() - delimiter.size() - 4), delimiter + "--\r\n");
    for (const std::string& line : Lines(whole)) EXPECT_LE(line.size(), 78u) << line;
}

TEST_F(MailParts, AnAttachmentGoneWhileSendingStopsTheMessage) {
    WriteFile(Path("gone.bin"), "soon gone");
    EmailParams e;
    e.from = "me@example.org";
    e.recipients = {{RecipientRole::To, "a@example.org"}};
    MailMessage message(e, {Path("gone.bin")}, 0);
    std::filesystem::remove(Path("gone.bin"));
    char buffer[1 << 16];
    long n;
    while ((n = message.Read(buffer, sizeof buffer)) > 0) {
    }
    EXPECT_EQ(n, -1);
    EXPECT_NE(message.Problem().find(Path("gone.bin")), std::string::npos) << message.Problem();
}
