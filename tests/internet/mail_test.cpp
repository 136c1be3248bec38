// Mail through real servers on 127.0.0.1: aiosmtpd checked message by message, and a hostile
// server of the tests' own that refuses STARTTLS after offering it, wants a login without TLS,
// or quotes the credentials in its refusal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "HelperClasses.h"
#include "HelperParams.h"
#include "LoopbackServers.h"
#include "MailSend.h"

using namespace helper;
using loopback::ReadFile;
using loopback::TempDir;
using loopback::WriteFile;
namespace fs = std::filesystem;

class Mail : public TempDir {
  protected:
    void StartSmtp(std::vector<std::string> options = {}) {
        options.insert(options.begin(), Path("maildir"));
        smtp = std::make_unique<loopback::PythonServer>(dir, "smtp", options);
    }
    EmailParams Message() const {
        EmailParams e;
        e.server = "127.0.0.1";
        e.port = std::to_string(smtp->port);
        e.subject = "Quarterly figures";
        e.from = "scheduler@example.org";
        e.recipients = {{RecipientRole::To, "anna@example.org"},
                        {RecipientRole::Cc, "ben@example.org"},
                        {RecipientRole::Bcc, "hidden@example.org"}};
        e.message = "Hello,\n\nthe figures are attached.\n.\nA line with a dot alone above.";
        return e;
    }
    std::unique_ptr<loopback::PythonServer> smtp;
};

TEST_F(Mail, MessageArrivesIntactWithBccOnlyInTheEnvelope) {
    StartSmtp();
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += char(i * 7 % 256);
    WriteFile(Path("figures.xlsx"), binary);
    WriteFile(Path("notes.txt"), "first line\r\nsecond line\n");
    EmailParams e = Message();
    e.attachments = {Path("figures.xlsx"), Path("notes.txt")};

    const TransferOutcome out = SendMail(e);
    ASSERT_TRUE(out.ok) << out.text;
    EXPECT_EQ(out.text.find("the figures are attached"), std::string::npos)
        << "body in the outcome";

    const QJsonArray box = loopback::Mailbox(Path("maildir"));
    ASSERT_EQ(box.size(), 1);
    const QJsonObject m = box[0].toObject();
    EXPECT_EQ(m["mailfrom"].toString(), "scheduler@example.org");
    QStringList rcpt;
    for (const auto& r : m["rcpttos"].toArray()) rcpt << r.toString();
    EXPECT_EQ(rcpt, (QStringList{"anna@example.org", "ben@example.org", "hidden@example.org"}));
    EXPECT_EQ(m["from"].toString(), "scheduler@example.org");
    EXPECT_EQ(m["to"].toString(), "anna@example.org");
    EXPECT_EQ(m["cc"].toString(), "ben@example.org");
    EXPECT_FALSE(m["bcc"].toBool());
    EXPECT_FALSE(m["sent"].toString().contains("hidden@example.org"));
    EXPECT_EQ(m["subject"].toString(), "Quarterly figures");
    EXPECT_FALSE(m["date"].toString().isEmpty());
    EXPECT_TRUE(m["messageid"].toString().startsWith("<"));
    EXPECT_EQ(m["body"].toString().toStdString(),
              "Hello,\n\nthe figures are attached.\n.\nA line with a dot alone above.");

    const QJsonArray files = m["attachments"].toArray();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0]["filename"].toString(), "figures.xlsx");
    EXPECT_EQ(files[0]["type"].toString(),
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    EXPECT_EQ(QByteArray::fromBase64(files[0]["base64"].toString().toLatin1()).toStdString(),
              binary);
    EXPECT_EQ(files[1]["filename"].toString(), "notes.txt");
    EXPECT_EQ(files[1]["type"].toString(), "text/plain");
    EXPECT_EQ(QByteArray::fromBase64(files[1]["base64"].toString().toLatin1()).toStdString(),
              "first line\r\nsecond line\n");
}

TEST_F(Mail, SubjectAndBodyBeyondAscii) {
    StartSmtp();
    EmailParams e = Message();
    e.subject = "Grüße – Übersicht";
    e.message = "Schöne Grüße\nvon Zoë";
    e.recipients = {{RecipientRole::Bcc, "hidden@example.org"}};
    const TransferOutcome out = SendMail(e);
    ASSERT_TRUE(out.ok) << out.text;
    const QJsonArray box = loopback::Mailbox(Path("maildir"));
    ASSERT_EQ(box.size(), 1);
    const QJsonObject m = box[0].toObject();
    EXPECT_EQ(m["subject"].toString(), QString::fromUtf8("Grüße – Übersicht"));
    EXPECT_EQ(m["body"].toString(), QString::fromUtf8("Schöne Grüße\nvon Zoë"));
    EXPECT_FALSE(m["sent"].toString().contains("hidden@example.org"));
}

TEST_F(Mail, RefusedRecipientSendsNothing) {
    StartSmtp({"--refuse", "ben@example.org"});
    const TransferOutcome out = SendMail(Message());
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.text.find("550 5.1.1 <ben@example.org>: recipient unknown"), std::string::npos)
        << out.text;
    EXPECT_EQ(loopback::Mailbox(Path("maildir")).size(), 0);
}

// A server that turns the message down or hangs up before taking it: the mail is not sent.
TEST_F(Mail, DataRefusedOrCutOffIsAFailure) {
    for (const char* action : {"refuse", "close", "reject", "drop"}) {
        StartSmtp({"--data", action});
        const TransferOutcome out = SendMail(Message());
        EXPECT_FALSE(out.ok) << action << ": " << out.text;
        EXPECT_NE(out.text.find("not sent"), std::string::npos) << action << ": " << out.text;
        EXPECT_EQ(loopback::Mailbox(Path("maildir")).size(), 0) << action;
        smtp.reset();
        fs::remove(Path("smtp.port"));  // the next server writes its own
    }
}

TEST_F(Mail, MissingAttachmentSendsNothing) {
    StartSmtp();
    EmailParams e = Message();
    e.attachments = {Path("not-there.pdf")};
    const TransferOutcome out = SendMail(e);
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.text.find("not-there.pdf"), std::string::npos) << out.text;
    EXPECT_EQ(loopback::Mailbox(Path("maildir")).size(), 0);
}

TEST_F(Mail, TildeSlashAttachmentsAreInTheHomeDirectory) {
    StartSmtp();
    WriteFile(Path("notes.txt"), "in the home directory\n");
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", dir.c_str(), 1);
    EmailParams e = Message();
    e.attachments = {"~/notes.txt"};
    const TransferOutcome sent = SendMail(e);
    e.attachments = {"~/gone.pdf"};
    const TransferOutcome missing = SendMail(e);
    ::setenv("HOME", oldHome.c_str(), 1);

    ASSERT_TRUE(sent.ok) << sent.text;
    const QJsonArray box = loopback::Mailbox(Path("maildir"));
    ASSERT_EQ(box.size(), 1);
    const QJsonArray files = box[0].toObject()["attachments"].toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0]["filename"].toString(), "notes.txt");
    EXPECT_EQ(QByteArray::fromBase64(files[0]["base64"].toString().toLatin1()).toStdString(),
              "in the home directory\n");
    // A missing one names the path it looked at.
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.text.find(Path("gone.pdf")), std::string::npos) << missing.text;
}

TEST_F(Mail, UnreachableServer) {
    EmailParams e;
    e.server = "127.0.0.1";
    e.port = std::to_string(loopback::FreePort());
    e.from = "me@x";
    e.recipients = {{RecipientRole::To, "a@x"}};
    const TransferOutcome out = SendMail(e);
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.text.find("127.0.0.1"), std::string::npos) << out.text;
}

TEST_F(Mail, StartTlsWhenTheServerOffersIt) {
    // The server accepts mail only after STARTTLS.
    ASSERT_TRUE(loopback::MakeCertificate(dir));
    StartSmtp({"--tls", Path("cert.pem"), Path("key.pem")});
    TransferOutcome out = SendMail(Message());
    EXPECT_FALSE(out.ok) << "an unchecked certificate was accepted: " << out.text;

    loopback::ScopedEnv trust("CURL_CA_BUNDLE", Path("cert.pem"));
    out = SendMail(Message());
    EXPECT_TRUE(out.ok) << out.text;
    EXPECT_EQ(loopback::Mailbox(Path("maildir")).size(), 1);
}

TEST_F(Mail, SmtpsSpeaksTlsFromTheStart) {
    ASSERT_TRUE(loopback::MakeCertificate(dir));
    StartSmtp({"--implicit-tls", Path("cert.pem"), Path("key.pem")});
    loopback::ScopedEnv trust("CURL_CA_BUNDLE", Path("cert.pem"));
    EmailParams e = Message();
    e.server = "smtps://127.0.0.1";
    const TransferOutcome out = SendMail(e);
    EXPECT_TRUE(out.ok) << out.text;
    EXPECT_NE(out.text.find("smtps://127.0.0.1:"), std::string::npos) << out.text;
    EXPECT_EQ(loopback::Mailbox(Path("maildir")).size(), 1);

    // The same server without TLS from the start: nothing understood, nothing sent.
    e.server = "127.0.0.1";
    MailLimits quick;
    quick.stallSeconds = 3;
    EXPECT_FALSE(SendMail(e, quick).ok);
    EXPECT_EQ(loopback::Mailbox(Path("maildir")).size(), 1);
}

TEST_F(Mail, LoginComesFromNetrc) {
    StartSmtp({"--login", "mailuser:s3cret pass"});
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", dir.c_str(), 1);

    // No netrc entry: the server refuses the mail.
    TransferOutcome out = SendMail(Message());
    EXPECT_FALSE(out.ok) << out.text;

    WriteFile(Path(".netrc"), "machine 127.0.0.1 login mailuser password \"s3cret pass\"\n");
    ::chmod(Path(".netrc").c_str(), 0600);
    out = SendMail(Message());
    ::setenv("HOME", oldHome.c_str(), 1);
    EXPECT_TRUE(out.ok) << out.text;
    EXPECT_EQ(out.text.find("s3cret"), std::string::npos);
    EXPECT_EQ(loopback::Mailbox(Path("maildir")).size(), 1);
}

// A login written into the server field is used, and the report names the user only.
TEST_F(Mail, ALoginInTheServerFieldIsNeverReported) {
    StartSmtp({"--login", "mailuser:s3cret"});
    EmailParams e = Message();
    e.server = "smtp://mailuser:s3cret@127.0.0.1";
    TransferOutcome out = SendMail(e);
    EXPECT_TRUE(out.ok) << out.text;
    EXPECT_NE(out.text.find("through smtp://mailuser@127.0.0.1:"), std::string::npos) << out.text;
    EXPECT_EQ(out.text.find("s3cret"), std::string::npos) << out.text;
    e.server = "smtp://mailuser:wr0ng@127.0.0.1";
    MailLimits quick;  // the server goes quiet after a refused login
    quick.stallSeconds = 3;
    out = SendMail(e, quick);
    EXPECT_FALSE(out.ok) << out.text;
    EXPECT_EQ(out.text.find("wr0ng"), std::string::npos) << out.text;
    EXPECT_EQ(loopback::Mailbox(Path("maildir")).size(), 1);
}

// The helper class as vantrell-helper runs it: parameter file in, exit status and runs.log out.

TEST_F(Mail, MMailClassReportsInRunsLogWithoutTheMessage) {
    StartSmtp({"--refuse", "ben@example.org"});
    fs::create_directories(Path("Programs"));
    SetHelperClassPath(Path("Programs"));
    const std::string params = Path("Programs/email.txt");
    const std::string head =
        "127.0.0.1\r\n" + std::to_string(smtp->port) + "\r\nStatus\r\nme@x\r\n";
    WriteFile(params, head + "TO:anna@example.org,\r\n\r\nsecret body text\r\r\nsecond line");
    EXPECT_EQ(RunMMailClass({params}), 0);
    WriteFile(params, head + "TO:ben@example.org,\r\n\r\nsecret body text");
    EXPECT_EQ(RunMMailClass({params}), 1);

    const QJsonArray box = loopback::Mailbox(Path("maildir"));
    ASSERT_EQ(box.size(), 1);
    EXPECT_EQ(box[0]["body"].toString(), "secret body text\nsecond line");
    const std::string log = ReadFile(Path("Programs/runs.log"));
    EXPECT_NE(log.find(" Email Task: mail 'Status' sent through smtp://127.0.0.1:"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" Email Task: mail 'Status' not sent"), std::string::npos) << log;
    EXPECT_NE(log.find("550"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret body"), std::string::npos) << log;
}

// ---------------------------------------------------------------------------------------------
// Where a login may go: never after a refused STARTTLS, in clear only to this machine or to a
// server written smtp+insecure://.

class HostileMail : public TempDir {
  protected:
    void SetUp() override {
        TempDir::SetUp();
        WriteFile(Path(".netrc"), "machine 127.0.0.1 login mailuser password s3cret\n");
        ::chmod(Path(".netrc").c_str(), 0600);
        home = std::make_unique<loopback::ScopedEnv>("HOME", dir);
    }
    // mode: refuse-tls, no-tls or quote-535 (servers.py); a login to want, or none.
    void Start(const std::string& mode, bool wantsLogin = true) {
        server.reset();
        fs::remove(Path("hostile-smtp.port"));
        fs::remove(Path("hostile.log"));
        std::vector<std::string> args = {Path("hostile.log"), mode};
        if (wantsLogin) args.insert(args.end(), {"--login", "mailuser:s3cret"});
        server = std::make_unique<loopback::PythonServer>(dir, "hostile-smtp", args);
    }
    EmailParams Message(const std::string& scheme = "", int port = 0) const {
        EmailParams e;
        e.server = scheme + "127.0.0.1";
        e.port = std::to_string(port ? port : server->port);
        e.subject = "Backup report";
        e.from = "scheduler@example.org";
        e.recipients = {{RecipientRole::To, "anna@example.org"}};
        e.message = "done";
        return e;
    }
    std::string Log() const { return ReadFile(Path("hostile.log")); }

    std::unique_ptr<loopback::ScopedEnv> home;
    std::unique_ptr<loopback::PythonServer> server;
};

TEST_F(HostileMail, TheLoginGoesInClearOnlyWhereItMay) {
    const std::string refused = "the server refused TLS; the login was not sent";
    const struct {
        const char* mode;
        bool wantsLogin;
        const char* scheme;
        bool local;  // the loopback address stands for this machine, or for a server elsewhere
        bool sent;
        bool loginSeen;
    } cases[] = {
        // STARTTLS offered, then refused: never a login, whatever the address or the scheme.
        {"refuse-tls", true, "", true, false, false},
        {"refuse-tls", true, "", false, false, false},
        {"refuse-tls", true, "smtp+insecure://", false, false, false},
        {"refuse-tls", false, "", true, false, false},
        // No STARTTLS at all: the login in clear to a relay on this machine, or when asked for.
        {"no-tls", true, "", true, true, true},
        {"no-tls", true, "", false, false, false},
        {"no-tls", true, "smtp+insecure://", false, true, true},
        // A server elsewhere that wants no login gets the mail, and no login.
        {"no-tls", false, "", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.wantsLogin ? " login " : " ") + c.scheme +
                     (c.local ? " local" : " elsewhere"));
        Start(c.mode, c.wantsLogin);
        MailLimits limits;
        limits.loopbackIsLocal = c.local;
        const TransferOutcome out = SendMail(Message(c.scheme), limits);
        const std::string log = Log();
        EXPECT_EQ(out.ok, c.sent) << out.text;
        EXPECT_EQ(log.find("ACCEPTED") != std::string::npos, c.sent) << log;
        EXPECT_EQ(log.find("LOGIN mailuser s3cret") != std::string::npos, c.loginSeen) << log;
        if (!c.loginSeen) {
            EXPECT_EQ(log.find("AUTH"), std::string::npos) << log;
        }
        if (!c.sent) {
            EXPECT_NE(out.text.find(refused), std::string::npos) << out.text;
        }
        EXPECT_EQ(out.text.find("s3cret"), std::string::npos) << out.text;
    }
}

// aiosmtpd wanting a login: in clear only to this machine; after STARTTLS to any server.
TEST_F(HostileMail, AiosmtpdLoginAfterStartTlsOnly) {
    server.reset();
    MailLimits elsewhere;
    elsewhere.loopbackIsLocal = false;
    {
        loopback::PythonServer plain(dir, "smtp", {Path("maildir"), "--login", "mailuser:s3cret"});
        const EmailParams e = Message("", plain.port);
        const TransferOutcome out = SendMail(e, elsewhere);
        EXPECT_FALSE(out.ok) << out.text;
        EXPECT_NE(out.text.find("the server refused TLS; the login was not sent"),
                  std::string::npos)
            << out.text;
        EXPECT_EQ(loopback::Mailbox(Path("maildir")).size(), 0);
    }
    fs::remove(Path("smtp.port"));
    ASSERT_TRUE(loopback::MakeCertificate(dir));
    loopback::ScopedEnv trust("CURL_CA_BUNDLE", Path("cert.pem"));
    loopback::PythonServer tls(dir, "smtp",
                               {Path("maildir"), "--tls", Path("cert.pem"), Path("key.pem"),
                                "--login", "mailuser:s3cret"});
    const TransferOutcome out = SendMail(Message("", tls.port), elsewhere);
    EXPECT_TRUE(out.ok) << out.text;
    EXPECT_EQ(loopback::Mailbox(Path("maildir")).size(), 1);
}

// A server that quotes the credentials in its refusal: the reply's text reaches neither the
// outcome (the notification's text), runs.log nor standard error; its code does.
TEST_F(HostileMail, ARefusedLoginIsReportedWithoutTheReply) {
    Start("quote-535");
    fs::create_directories(Path("Programs"));
    SetHelperClassPath(Path("Programs"));
    const std::string params = Path("Programs/email.txt");
    WriteFile(params, "127.0.0.1\r\n" + std::to_string(server->port) +
                          "\r\nBackup report\r\nme@x\r\nTO:anna@example.org,\r\n\r\ndone");
    const TransferOutcome out = SendMail(ParseEmailParams(ReadFile(params)));
    EXPECT_FALSE(out.ok);
    ::fflush(stderr);
    const int saved = ::dup(2);
    const int errors = ::open(Path("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(errors, 2);
    const int status = RunMMailClass({params});
    ::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(errors);
    EXPECT_EQ(status, 1);
    ASSERT_NE(Log().find("LOGIN mailuser s3cret"), std::string::npos) << Log();
    const std::string log = ReadFile(Path("Programs/runs.log"));
    const std::string err = ReadFile(Path("stderr.txt"));
    for (const std::string& text : {out.text, log, err}) {
        EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
        EXPECT_EQ(text.find("credentials invalid"), std::string::npos) << text;
        EXPECT_NE(text.find("the server refused the login (535)"), std::string::npos) << text;
    }
}

// What a reader sees of headers beyond ASCII: aiosmtpd's stored message, read by Python's e-mail
// package, gives back what was typed; no header line of the message is longer than 78.
TEST_F(Mail, HeadersBeyondAsciiEncodedAndFolded) {
    StartSmtp();
    const std::string subject =
        "Ärger über Öl, Übel für Ähren — äußerst übel: Grüße an Zoë, Jürgen und Björn, bis "
        "Übermorgen";
    const std::string attachment =
        "Übersicht der Quartalszahlen für März und April (vorläufig, bitte nicht weitergeben).txt";
    WriteFile(Path(attachment), "figures\n");
    EmailParams e = Message();
    e.subject = subject;
    e.from = "Zoë Müller <scheduler@example.org>";
    e.recipients = {{RecipientRole::To, "Jürgen Groß <anna@example.org>"},
                    {RecipientRole::Cc, "\"Smith, John\" <ben@example.org>"},
                    {RecipientRole::Bcc, "Geheim <hidden@example.org>"}};
    e.attachments = {Path(attachment)};
    const TransferOutcome out = SendMail(e);
    ASSERT_TRUE(out.ok) << out.text;

    const QJsonArray box = loopback::Mailbox(Path("maildir"));
    ASSERT_EQ(box.size(), 1);
    const QJsonObject m = box[0].toObject();
    EXPECT_EQ(m["subject"].toString(), QString::fromStdString(subject));
    EXPECT_EQ(m["from"].toString(), QString::fromUtf8("Zoë Müller <scheduler@example.org>"));
    EXPECT_EQ(m["to"].toString(), QString::fromUtf8("Jürgen Groß <anna@example.org>"));
    EXPECT_EQ(m["cc"].toString(), QString::fromUtf8("\"Smith, John\" <ben@example.org>"));
    ASSERT_EQ(m["attachments"].toArray().size(), 1);
    EXPECT_EQ(m["attachments"][0]["filename"].toString(), QString::fromStdString(attachment));
    EXPECT_EQ(m["attachments"][0]["type"].toString(), "text/plain");

    // The stored file as it arrived, with the envelope lines the server adds to the headers.
    std::string stored;
    for (const auto& entry : fs::directory_iterator(Path("maildir/new")))
        stored = ReadFile(entry.path().string());
    std::size_t start = 0;
    int lines = 0;
    while (start < stored.size()) {
        std::size_t end = stored.find('\n', start);
        if (end == std::string::npos) end = stored.size();
        std::string line = stored.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        EXPECT_LE(line.size(), 78u) << line;
        for (unsigned char ch : line) EXPECT_LT(ch, 0x80) << line;
        if (line.rfind("X-RcptTo:", 0) != 0) {  // the envelope, as the server recorded it
            EXPECT_EQ(line.find("hidden"), std::string::npos) << line;
            EXPECT_EQ(line.find("Geheim"), std::string::npos) << line;
        }
        start = end + 1;
        ++lines;
    }
    EXPECT_GT(lines, 20);
}
