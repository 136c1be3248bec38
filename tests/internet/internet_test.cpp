// The internet helpers' work against real loopback servers: the parameter files, downloads
// direct and through both proxy kinds, failures that must leave the target alone. (Mail is in
// mail_test.cpp and mail_message_test.cpp.)
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "HelperClasses.h"
#include "HelperParams.h"
#include "LoopbackServers.h"
#include "RunLimits.h"
#include "WebFetch.h"

using namespace helper;
using loopback::ReadFile;
using loopback::TempDir;
using loopback::WriteFile;
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Parameter files

TEST(HelperParams, EmailFileAsTheSchedulerWritesIt) {
    const EmailParams e = ParseEmailParams(
        "mail.example.org\r\n587\r\nMonthly report\r\nme@example.org\r\n"
        "TO:a@example.org,CC:b@example.org,BCC:c@example.org,\r\n/srv/one.pdf,/srv/two.txt,\r\n"
        "Hello,\r\r\n\r\r\nsee attached.\r\r\nBye");
    EXPECT_EQ(e.server, "mail.example.org");
    EXPECT_EQ(e.port, "587");
    EXPECT_EQ(e.subject, "Monthly report");
    EXPECT_EQ(e.from, "me@example.org");
    ASSERT_EQ(e.recipients.size(), 3u);
    EXPECT_EQ(e.recipients[0].role, RecipientRole::To);
    EXPECT_EQ(e.recipients[0].address, "a@example.org");
    EXPECT_EQ(e.recipients[1].role, RecipientRole::Cc);
    EXPECT_EQ(e.recipients[2].role, RecipientRole::Bcc);
    EXPECT_EQ(e.recipients[2].address, "c@example.org");
    EXPECT_EQ(e.attachments, (std::vector<std::string>{"/srv/one.pdf", "/srv/two.txt"}));
    EXPECT_EQ(e.message, "Hello,\n\nsee attached.\nBye");
}

TEST(HelperParams, EmptyLinesAndShortFiles) {
    // An empty subject, no attachments, no message; a file cut short reads as empty lines.
    EmailParams e = ParseEmailParams("srv\r\n25\r\n\r\nme@x\r\nTO:a@x,\r\n\r\n");
    EXPECT_EQ(e.subject, "");
    EXPECT_TRUE(e.attachments.empty());
    EXPECT_EQ(e.message, "");
    e = ParseEmailParams("srv");
    EXPECT_EQ(e.server, "srv");
    EXPECT_EQ(e.port, "");
    EXPECT_TRUE(e.recipients.empty());

    // Hand-written with LF line ends, it reads the same.
    const WwwParams w = ParseWwwParams("http://h/p\n~/page.html\nfalse\ntrue\nproxy\n1080");
    EXPECT_EQ(w.url, "http://h/p");
    EXPECT_EQ(w.localFile, "~/page.html");
    EXPECT_FALSE(w.httpProxy);
    EXPECT_TRUE(w.socksProxy);
    EXPECT_EQ(w.proxyServer, "proxy");
    EXPECT_EQ(w.proxyPort, "1080");
}

TEST(HelperParams, RecipientEntries) {
    struct Case {
        const char* text;
        std::vector<std::pair<RecipientRole, std::string>> expected;
    } cases[] = {
        {"TO:a,CC:b,BCC:c,",
         {{RecipientRole::To, "a"}, {RecipientRole::Cc, "b"}, {RecipientRole::Bcc, "c"}}},
        {"CC:b,TO:a,", {{RecipientRole::Cc, "b"}, {RecipientRole::To, "a"}}},
        {"TO:,BCC:,", {}},  // bare kinds: the entry field was empty
        {"plain@x,", {{RecipientRole::To, "plain@x"}}},
        {"", {}},
        {"NoData", {{RecipientRole::To, "NoData"}}},  // the dialog never writes the placeholder
    };
    for (const Case& c : cases) {
        std::vector<std::pair<RecipientRole, std::string>> got;
        for (const Recipient& r : ParseRecipients(c.text)) got.emplace_back(r.role, r.address);
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(Transfer, PasswordsStayOutOfMessages) {
    EXPECT_EQ(UrlForMessages("http://user:secret@host/page"), "http://user@host/page");
    EXPECT_EQ(UrlForMessages("http://host/page"), "http://host/page");
    // A proxy server as libcurl takes it: with or without a scheme, a password with an @.
    const std::pair<const char*, const char*> proxies[] = {
        {"bob:s3cret@proxy", "bob@proxy"},
        {"http://bob:s3cret@proxy:3128", "http://bob@proxy:3128"},
        {"socks5h://bob:s3@cret@proxy", "socks5h://bob@proxy"},
        {"bob:s3/cret@proxy", "bob@proxy"},
        {"bob@proxy", "bob@proxy"},
        {"proxy:8080", "proxy:8080"},
    };
    for (const auto& [given, shown] : proxies) EXPECT_EQ(ServerForMessages(given), shown) << given;
}

// ---------------------------------------------------------------------------------------------
// Downloads

class Download : public TempDir {
  protected:
    void SetUp() override {
        TempDir::SetUp();
        target = Path("out/page.html");
        fs::create_directories(Path("site"));
        fs::create_directories(Path("out"));
        WriteFile(Path("site/page.html"), page);
        http = std::make_unique<loopback::PythonServer>(
            dir, "http", std::vector<std::string>{Path("site"), Path("requests.log")});
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(http->port) + path;
    }
    WwwParams Direct(const std::string& path) const {
        WwwParams w;
        w.url = Url(path);
        w.localFile = target;
        return w;
    }
    // The target holds its old contents and no temporary file is left beside it.
    void ExpectUntouched() {
        EXPECT_EQ(ReadFile(target), "old contents");
        EXPECT_TRUE(OtherFiles("out", {"page.html"}).empty());
    }

    const std::string page = "<html><body>today's page \xe2\x82\xac</body></html>\n";
    std::string target;
    std::unique_ptr<loopback::PythonServer> http;
};

TEST_F(Download, DirectWritesThePageAndNothingElse) {
    const TransferOutcome out = FetchToFile(Direct("/page.html"));
    EXPECT_TRUE(out.ok) << out.text;
    EXPECT_EQ(ReadFile(target), page);
    EXPECT_TRUE(OtherFiles("out", {"page.html"}).empty());
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(
        st.st_mode & 0777, 0666 & ~[] {
            mode_t m = ::umask(0);
            ::umask(m);
            return m;
        }());
    EXPECT_NE(out.text.find("200"), std::string::npos) << out.text;
}

// A local file that is a link keeps its link: the page goes to the file it points to, which
// keeps its mode; a failed download leaves that file as it was.
TEST_F(Download, ALinkedLocalFileIsWrittenThroughToItsTarget) {
    fs::create_directories(Path("real"));
    WriteFile(Path("real/page.html"), "old contents");
    ::chmod(Path("real/page.html").c_str(), 0640);
    fs::create_symlink("../real/page.html", target);
    TransferOutcome out = FetchToFile(Direct("/page.html"));
    EXPECT_TRUE(out.ok) << out.text;
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(ReadFile(Path("real/page.html")), page);
    EXPECT_EQ(fs::status(Path("real/page.html")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    out = FetchToFile(Direct("/missing.html"));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(ReadFile(Path("real/page.html")), page);
    EXPECT_TRUE(OtherFiles("real", {"page.html"}).empty());
    EXPECT_TRUE(OtherFiles("out", {"page.html"}).empty());
}

TEST_F(Download, ErrorStatusLeavesTheOldFile) {
    WriteFile(target, "old contents");
    const TransferOutcome out = FetchToFile(Direct("/missing.html"));
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.text.find("404"), std::string::npos) << out.text;
    ExpectUntouched();
}

TEST_F(Download, RedirectsUpToTen) {
    TransferOutcome out = FetchToFile(Direct("/redirect/10"));
    EXPECT_TRUE(out.ok) << out.text;
    EXPECT_EQ(ReadFile(target), page);

    WriteFile(target, "old contents");
    out = FetchToFile(Direct("/redirect/11"));
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.text.find("redirect"), std::string::npos) << out.text;
    ExpectUntouched();
}

// Whatever goes wrong after the request, the page saved before stays and nothing is left beside it.
TEST_F(Download, BrokenAnswersLeaveTheOldFile) {
    const std::string ftp = "ftp://127.0.0.1:" + std::to_string(loopback::FreePort()) + "/x";
    const struct {
        std::string path;
        const char* said;  // part of the reason given
    } cases[] = {
        {"/error500", "HTTP 500"},
        {"/drop", "could not download"},
        {"/chunked-drop", "could not download"},
        {"/loop", "redirect"},
        {"/redirect-to/" + ftp, "could not download"},
        {"/redirect-to/file://" + Path("site/page.html"), "could not download"},
    };
    for (const auto& c : cases) {
        WriteFile(target, "old contents");
        const TransferOutcome out = FetchToFile(Direct(c.path));
        EXPECT_FALSE(out.ok) << c.path << ": " << out.text;
        EXPECT_NE(out.text.find(c.said), std::string::npos) << c.path << ": " << out.text;
        ExpectUntouched();
    }
}

// A proxy that will not serve this client answers with its own error page: not the page asked for.
TEST_F(Download, ARefusingProxyLeavesTheOldFile) {
    auto [tinyproxy, port] = loopback::StartTinyproxy(dir, "127.0.0.1", "127.0.0.3");
    WriteFile(target, "old contents");
    for (const std::string& url :
         {Url("/page.html"), "https://127.0.0.1:" + std::to_string(http->port) + "/"}) {
        WwwParams w = Direct("");
        w.url = url;
        w.httpProxy = true;
        w.proxyServer = "127.0.0.1";
        w.proxyPort = std::to_string(port);
        const TransferOutcome out = FetchToFile(w);
        EXPECT_FALSE(out.ok) << url << ": " << out.text;
        ExpectUntouched();
    }
}

TEST_F(Download, RefusedConnectionAndStalledServer) {
    WriteFile(target, "old contents");
    WwwParams w = Direct("/page.html");
    w.url = "http://127.0.0.1:" + std::to_string(loopback::FreePort()) + "/page.html";
    TransferOutcome out = FetchToFile(w);
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.text.find("onnect"), std::string::npos) << out.text;
    ExpectUntouched();

    // Headers and a few bytes, then silence: given up after the stall time, nothing truncated.
    FetchLimits quick;
    quick.stallSeconds = 2;
    out = FetchToFile(Direct("/stall"), quick);
    EXPECT_FALSE(out.ok);
    ExpectUntouched();
}

TEST_F(Download, OnlyHttpAndHttps) {
    WwwParams w = Direct("");
    w.url = "file://" + Path("site/page.html");
    EXPECT_FALSE(FetchToFile(w).ok);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(Download, TildeSlashLocalFileIsInTheHomeDirectory) {
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", dir.c_str(), 1);
    WwwParams w = Direct("/page.html");
    w.localFile = "~/out/page.html";
    const TransferOutcome out = FetchToFile(w);
    ::setenv("HOME", oldHome.c_str(), 1);
    EXPECT_TRUE(out.ok) << out.text;
    EXPECT_EQ(ReadFile(target), page);
    EXPECT_FALSE(fs::exists(Path("out/~")));
}

TEST_F(Download, HttpsWithTheServersCertificateChecked) {
    ASSERT_TRUE(loopback::MakeCertificate(dir));
    loopback::PythonServer https(
        Path("out"), "http",
        {Path("site"), Path("tls-requests.log"), "--tls", Path("cert.pem"), Path("key.pem")});
    WwwParams w = Direct("");
    w.url = "https://localhost:" + std::to_string(https.port) + "/page.html";
    WriteFile(target, "old contents");
    // A certificate nobody vouches for is refused.
    TransferOutcome out = FetchToFile(w);
    EXPECT_FALSE(out.ok) << out.text;
    EXPECT_EQ(ReadFile(target), "old contents");

    loopback::ScopedEnv trust("CURL_CA_BUNDLE", Path("cert.pem"));
    out = FetchToFile(w);
    EXPECT_TRUE(out.ok) << out.text;
    EXPECT_EQ(ReadFile(target), page);
}

TEST_F(Download, ThroughTinyproxyAndMicrosocks) {
    // Both proxies send from 127.0.0.2: the server's log shows that they carried the request.
    auto [tinyproxy, httpPort] = loopback::StartTinyproxy(dir, "127.0.0.2");
    auto [microsocks, socksPort] = loopback::StartMicrosocks(dir, "127.0.0.2");
    for (const bool socks : {false, true}) {
        fs::remove(target);
        WwwParams w = Direct(socks ? "/page.html?via=socks" : "/page.html?via=http");
        if (socks)  // by host name, which the proxy looks up
            w.url = "http://localhost:" + std::to_string(http->port) + "/page.html?via=socks";
        (socks ? w.socksProxy : w.httpProxy) = true;
        w.proxyServer = "127.0.0.1";
        w.proxyPort = std::to_string(socks ? socksPort : httpPort);
        const TransferOutcome out = FetchToFile(w);
        EXPECT_TRUE(out.ok) << out.text;
        EXPECT_EQ(ReadFile(target), page);
        const std::string log = ReadFile(Path("requests.log"));
        EXPECT_NE(
            log.find(std::string("127.0.0.2 GET /page.html?via=") + (socks ? "socks" : "http")),
            std::string::npos)
            << log;
    }
}

// A proxy login goes in the server field as user:password@host; the reports name the user only.
TEST_F(Download, AProxyLoginIsUsedAndNeverReported) {
    auto [microsocks, socksPort] =
        loopback::StartMicrosocks(dir, "127.0.0.1", {"-u", "bob", "-P", "s3cret"});
    WwwParams w = Direct("/page.html");
    w.socksProxy = true;
    w.proxyServer = "bob:s3cret@127.0.0.1";
    w.proxyPort = std::to_string(socksPort);
    TransferOutcome out = FetchToFile(w);
    EXPECT_TRUE(out.ok) << out.text;
    EXPECT_EQ(ReadFile(target), page);
    EXPECT_NE(out.text.find("through SOCKS proxy bob@127.0.0.1"), std::string::npos) << out.text;
    EXPECT_EQ(out.text.find("s3cret"), std::string::npos) << out.text;
    for (const bool socks : {false, true}) {
        w.httpProxy = !socks;
        w.socksProxy = socks;
        w.proxyPort = std::to_string(loopback::FreePort());  // nobody there
        out = FetchToFile(w);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.text.find("s3cret"), std::string::npos) << out.text;
    }
}

TEST_F(Download, DeadProxiesLeaveTheOldFile) {
    WriteFile(target, "old contents");
    for (bool socks : {false, true}) {
        WwwParams w = Direct("/page.html");
        (socks ? w.socksProxy : w.httpProxy) = true;
        w.proxyServer = "127.0.0.1";
        w.proxyPort = std::to_string(loopback::FreePort());
        const TransferOutcome out = FetchToFile(w);
        EXPECT_FALSE(out.ok);
        EXPECT_NE(out.text.find(socks ? "SOCKS" : "HTTP proxy"), std::string::npos) << out.text;
        ExpectUntouched();
    }
    // A proxy chosen without a server is an error, not a direct download.
    WwwParams w = Direct("/page.html");
    w.httpProxy = true;
    EXPECT_FALSE(FetchToFile(w).ok);
    ExpectUntouched();
}

// ---------------------------------------------------------------------------------------------
// The two helper classes as vantrell-helper runs them: parameter file in, exit status and
// runs.log out.

TEST_F(Download, WwwClassReportsInRunsLog) {
    fs::create_directories(Path("Programs"));
    SetHelperClassPath(Path("Programs"));
    WriteFile(target, "old contents");
    const std::string params = Path("Programs/www.txt");
    WriteFile(params, Url("/missing.html") + "\r\n" + target + "\r\nfalse\r\nfalse\r\n\r\n");
    EXPECT_EQ(RunWwwClass({params}), 1);
    ExpectUntouched();
    WriteFile(params, Url("/page.html") + "\r\n" + target + "\r\nfalse\r\nfalse\r\nproxy\r\n80");
    EXPECT_EQ(RunWwwClass({params}), 0);
    EXPECT_EQ(ReadFile(target), page);
    EXPECT_EQ(RunWwwClass({Path("Programs/none.txt")}), 2);

    const std::string log = ReadFile(Path("Programs/runs.log"));
    EXPECT_NE(log.find(" WWW Task: HTTP 404 from " + Url("/missing.html")), std::string::npos)
        << log;
    EXPECT_NE(log.find(" WWW Task: saved " + Url("/page.html")), std::string::npos) << log;
    EXPECT_NE(log.find(" WWW Task: cannot read " + Path("Programs/none.txt")), std::string::npos)
        << log;
}

// ---------------------------------------------------------------------------------------------
// Runs that must end before the server does: a body that trickles in, a shutdown, a file-size
// limit. The helper program itself where its signals matter.

TEST_F(Download, ATrickleEndsAtTheOverallLimitAndACancelWithinASecond) {
    WriteFile(target, "old contents");
    // Two bytes a second pass the stall limit for ever; the overall limit ends the run.
    FetchLimits limits;
    limits.overallSeconds = 3;
    TransferOutcome out = FetchToFile(Direct("/trickle"), limits);
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.text.find("did not finish within its time limit of 3 seconds"), std::string::npos)
        << out.text;
    ExpectUntouched();

    // A shutdown gives the run up with its own words.
    std::thread shutdown([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        platform::RequestRunCancel();
    });
    out = FetchToFile(Direct("/trickle"));
    shutdown.join();
    EXPECT_EQ(out.text, "cancelled at shutdown");
    ExpectUntouched();
    // And a run asked for after it does not start.
    EXPECT_EQ(FetchToFile(Direct("/page.html")).text, "cancelled at shutdown");
    platform::ResetRunCancelForTests();
    ExpectUntouched();
}

class HelperProgram : public Download {
  protected:
    void SetUp() override {
        Download::SetUp();
        fs::create_directories(Path("Programs"));
        WriteFile(target, "old contents");
    }
    // Starts vantrell-helper's www class on `path` through sh, with `shellPrefix` (ulimit, an
    // environment) before it.
    pid_t StartWww(const std::string& path, const std::string& shellPrefix = "") {
        WriteFile(Path("Programs/www.txt"),
                  Url(path) + "\r\n" + target + "\r\nfalse\r\nfalse\r\n\r\n");
        const std::string command = shellPrefix + " exec '" VANTRELL_HELPER "' -cp '" +
                                    Path("Programs") + "' www '" + Path("Programs/www.txt") + "'";
        pid_t pid = -1;
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        EXPECT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ),
                  0);
        return pid;
    }
    static int Wait(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }
    std::string RunsLog() const { return ReadFile(Path("Programs/runs.log")); }
};

TEST_F(HelperProgram, AFileSizeLimitIsReportedNotFatal) {
    WriteFile(Path("site/big.bin"), std::string(4 << 20, 'b'));
    const int status = Wait(StartWww("/big.bin", "ulimit -f 64;"));
    ASSERT_TRUE(WIFEXITED(status))
        << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(RunsLog().find("file too large"), std::string::npos) << RunsLog();
    ExpectUntouched();
}

TEST_F(HelperProgram, TheOverallLimitComesFromTheSettingsAndSigtermCancels) {
    fs::create_directories(Path("config/vantrell"));
    WriteFile(Path("config/vantrell/vantrell.conf"), "[network]\ntransferLimitSeconds=2\n");
    int status = Wait(StartWww("/trickle", "XDG_CONFIG_HOME='" + Path("config") + "'"));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(RunsLog().find("within its time limit of 2 seconds"), std::string::npos) << RunsLog();
    ExpectUntouched();

    // A logout's SIGTERM (or SIGHUP) in the middle of the trickle: recorded, nothing left behind.
    for (int signal : {SIGTERM, SIGHUP}) {
        fs::remove(Path("requests.log"));
        const pid_t pid = StartWww("/trickle");
        ASSERT_TRUE(loopback::WaitFor(
            [&] { return ReadFile(Path("requests.log")).find("/trickle") != std::string::npos; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::kill(pid, signal);
        status = Wait(pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << signal;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string log = RunsLog();
        EXPECT_EQ(log.rfind("cancelled at shutdown"),
                  log.size() - std::strlen("cancelled at shutdown\n"))
            << log;
        ExpectUntouched();
    }
}
