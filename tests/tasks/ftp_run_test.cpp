// The FTP run against a real FTP server on loopback: every operation on the server's files,
// ASCII against binary, logins, refusals, time-outs and FTPS.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "FtpRun.h"
#include "FtpSession.h"
#include "FtpTestServer.h"
#include "PasswordProtection.h"
#include "RunLimits.h"
#include "VsftpdTestServer.h"

namespace fs = std::filesystem;
using namespace ftp_test;

namespace {

constexpr const char* kCrLfText = "first line\r\nsecond line\r\n";

bool NoLineEnd(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

// Files left in a directory, the hidden ones included (a temporary file left behind shows).
std::vector<std::string> NamesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FtpRunTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        InitFtpLibrary();
        s_server = std::make_unique<FtpTestServer>();
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override {
        ASSERT_TRUE(s_server->Running()) << "the FTP test server did not start";
        m_local = MakeTempDir("ftp-local");
    }
    void TearDown() override { fs::remove_all(m_local); }

    // An anonymous task of the operation; paths as given.
    static FtpTask Task(const std::string& operation, const std::string& remote,
                        const std::string& local, const std::string& transfer = "1") {
        return {"127.0.0.1", remote, local, s_server->Port(), operation, transfer, "false", "", ""};
    }
    static FtpTask UserTask(const std::string& operation, const std::string& remote,
                            const std::string& local,
                            const std::string& password = FtpTestServer::kPassword) {
        return {"127.0.0.1",          remote,  local, s_server->Port(), operation, "1", "true",
                FtpTestServer::kUser, password};
    }
    static std::string Anon(const std::string& name) { return s_server->anonDir + "/" + name; }

    static inline std::unique_ptr<FtpTestServer> s_server;
    std::string m_local;
};

TEST_F(FtpRunTest, GetInBinaryKeepsTheBytesAndInAsciiGivesLocalLineEnds) {
    WriteAll(Anon("lines.txt"), kCrLfText);
    const std::string target = m_local + "/lines.txt";
    EXPECT_EQ(RunFtpTask(Task("0", "lines.txt", target, "1")), "No Error");
    EXPECT_EQ(ReadAll(target), kCrLfText);
    // ASCII over an existing file: it is replaced, and keeps its permissions.
    chmod(target.c_str(), 0640);
    EXPECT_EQ(RunFtpTask(Task("0", "lines.txt", target, "0")), "No Error");
    EXPECT_EQ(ReadAll(target), "first line\nsecond line\n");
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(NamesIn(m_local), std::vector<std::string>{"lines.txt"});
}

// A local file that is a link (a dotfile kept in a repository, a file on another disk) keeps its
// link: the file it points to gets the new bytes and keeps its mode. A failed get leaves it too.
TEST_F(FtpRunTest, AGetOntoALinkWritesThroughToItsTarget) {
    WriteAll(Anon("linked.txt"), "from the server");
    fs::create_directories(m_local + "/real");
    WriteAll(m_local + "/real/target.txt", "old");
    chmod((m_local + "/real/target.txt").c_str(), 0640);
    fs::create_symlink("real/target.txt", m_local + "/link.txt");
    EXPECT_EQ(RunFtpTask(Task("0", "linked.txt", m_local + "/link.txt")), "No Error");
    EXPECT_TRUE(fs::is_symlink(m_local + "/link.txt"));
    EXPECT_EQ(ReadAll(m_local + "/real/target.txt"), "from the server");
    EXPECT_EQ(fs::status(m_local + "/real/target.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(RunFtpTask(Task("0", "missing.txt", m_local + "/link.txt")).starts_with("550 "));
    EXPECT_EQ(ReadAll(m_local + "/real/target.txt"), "from the server");
    EXPECT_EQ(NamesIn(m_local + "/real"), std::vector<std::string>{"target.txt"});
    EXPECT_EQ(NamesIn(m_local), (std::vector<std::string>{"link.txt", "real"}));
}

TEST_F(FtpRunTest, PutSendsTheLocalFileUnderTheRemoteNameAlwaysInBinary) {
    const std::string source = m_local + "/report.txt";
    WriteAll(source, kCrLfText);
    // "ASCII" chosen: a put is binary all the same.
    EXPECT_EQ(RunFtpTask(Task("1", "sent.txt", source, "0")), "No Error");
    EXPECT_EQ(ReadAll(Anon("sent.txt")), kCrLfText);
    // A local file that is not there is a failure that names it.
    const std::string result = RunFtpTask(Task("1", "other.txt", m_local + "/missing.txt"));
    EXPECT_EQ(result, "No such file or directory: " + m_local + "/missing.txt");
    EXPECT_FALSE(fs::exists(Anon("other.txt")));
}

TEST_F(FtpRunTest, ALocalPathUnderTildeIsInTheHomeDirectory) {
    const char* oldHome = std::getenv("HOME");
    const bool hadHome = oldHome != nullptr;
    const std::string saved = hadHome ? oldHome : "";
    setenv("HOME", m_local.c_str(), 1);
    const std::string bytes("binary\0\r\n\xff bytes", 16);
    WriteAll(Anon("home.bin"), bytes);
    EXPECT_EQ(RunFtpTask(Task("0", "home.bin", "~/got.txt")), "No Error");
    EXPECT_EQ(ReadAll(m_local + "/got.txt"), bytes);
    EXPECT_EQ(RunFtpTask(Task("1", "sent-from-home.bin", "~/got.txt")), "No Error");
    EXPECT_EQ(ReadAll(Anon("sent-from-home.bin")), bytes);
    // Nothing was made under a directory named "~".
    EXPECT_FALSE(fs::exists("~"));
    EXPECT_EQ(NamesIn(m_local), std::vector<std::string>{"got.txt"});
    if (hadHome)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(FtpRunTest, DeleteRenameAndDirectoriesChangeTheServersFiles) {
    WriteAll(Anon("old.txt"), "x");
    WriteAll(Anon("a.txt"), "renamed");
    EXPECT_EQ(RunFtpTask(Task("2", "old.txt", "")), "No Error");
    EXPECT_FALSE(fs::exists(Anon("old.txt")));
    EXPECT_EQ(RunFtpTask(Task("3", "a.txt", "b.txt")), "No Error");
    EXPECT_FALSE(fs::exists(Anon("a.txt")));
    EXPECT_EQ(ReadAll(Anon("b.txt")), "renamed");
    EXPECT_EQ(RunFtpTask(Task("4", "made", "")), "No Error");
    EXPECT_TRUE(fs::is_directory(Anon("made")));
    EXPECT_EQ(RunFtpTask(Task("5", "made", "")), "No Error");
    EXPECT_FALSE(fs::exists(Anon("made")));
}

TEST_F(FtpRunTest, WhatTheServerRefusesReportsItsReplyLine) {
    fs::create_directories(Anon("exists"));
    WriteAll(Anon("keep.txt"), "kept");
    const struct {
        FtpTask task;
        const char* code;
    } cases[] = {
        {Task("2", "no-such-file.txt", ""), "550 "},
        {Task("3", "no-such-file.txt", "x.txt"), "550 "},
        {Task("4", "exists", ""), "550 "},
        {Task("5", "no-such-dir", ""), "550 "},
        {Task("0", "no-such-file.txt", m_local + "/got.txt"), "550 "},
    };
    for (const auto& c : cases) {
        const std::string result = RunFtpTask(c.task);
        EXPECT_TRUE(result.starts_with(c.code)) << c.task.operation << ": " << result;
        EXPECT_TRUE(NoLineEnd(result)) << result;
    }
    // A failed get leaves the local file as it was, and no temporary file.
    WriteAll(m_local + "/got.txt", "before");
    EXPECT_TRUE(
        RunFtpTask(Task("0", "no-such-file.txt", m_local + "/got.txt")).starts_with("550 "));
    EXPECT_EQ(ReadAll(m_local + "/got.txt"), "before");
    EXPECT_EQ(NamesIn(m_local), std::vector<std::string>{"got.txt"});
}

// A put the server does not allow there is a failure, and the server's directory stays as it was.
TEST_F(FtpRunTest, APutIntoADirectoryWithoutWriteAccessIsRefused) {
    WriteAll(m_local + "/report.txt", "report");
    WriteAll(Anon("read-only/report.txt"), "older report");
    for (const char* remote : {"read-only/report.txt", "read-only/new.txt"}) {
        const std::string result = RunFtpTask(Task("1", remote, m_local + "/report.txt"));
        EXPECT_TRUE(result.starts_with("550 ")) << remote << ": " << result;
    }
    EXPECT_EQ(ReadAll(Anon("read-only/report.txt")), "older report");
    EXPECT_FALSE(fs::exists(Anon("read-only/new.txt")));
    fs::remove(Anon("read-only/report.txt"));
}

TEST_F(FtpRunTest, UserLoginWithThePasswordAndAWrongOne) {
    WriteAll(s_server->userDir + "/private.txt", "for kim");
    const std::string target = m_local + "/private.txt";
    EXPECT_EQ(RunFtpTask(UserTask("0", "private.txt", target)), "No Error");
    EXPECT_EQ(ReadAll(target), "for kim");
    // The anonymous area is another directory: the user's file is not in it.
    EXPECT_TRUE(RunFtpTask(Task("0", "private.txt", m_local + "/anon.txt")).starts_with("550 "));

    const std::string wrong = RunFtpTask(UserTask("0", "private.txt", target, "not-the-password"));
    EXPECT_TRUE(wrong.starts_with("530 ")) << wrong;
    EXPECT_TRUE(NoLineEnd(wrong));
    EXPECT_EQ(wrong.find("not-the-password"), std::string::npos);
}

TEST_F(FtpRunTest, AStoredPasswordItsKeyDoesNotOpenIsNeverSent) {
    WriteAll(s_server->userDir + "/private.txt", "for kim");
    const std::string target = m_local + "/private.txt";
    const char* oldKey = std::getenv("VANTRELL_KEY_FILE");
    const bool hadKey = oldKey != nullptr;
    const std::string saved = hadKey ? oldKey : "";
    const std::string keys = MakeTempDir("ftp-keys");
    const std::string own = keys + "/own.key", other = keys + "/other.key";
    setenv("VANTRELL_KEY_FILE", own.c_str(), 1);
    const std::optional<std::string> stored = ProtectPassword(FtpTestServer::kPassword);
    ASSERT_TRUE(stored);
    setenv("VANTRELL_KEY_FILE", other.c_str(), 1);
    ASSERT_TRUE(ProtectPassword("makes another key"));

    // A clear password that only looks protected is sent as typed (the server refuses it).
    std::string before = s_server->Sessions();
    EXPECT_NE(RunFtpTask(UserTask("0", "private.txt", target, "vtpw1:typed")),
              kFtpPasswordNotOpened);
    // The server notes a refused login after its reply, so the note may come a moment later.
    const std::string refused = before + "connect\nlogin failed kim\n";
    for (int i = 0; i < 50 && s_server->Sessions() != refused; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(s_server->Sessions(), refused);
    // As the store's load finds it: another key, no key, and the key refused for its mode. No
    // connection, no file.
    RememberUnopenedPassword(*stored);
    const struct {
        std::string key;
        mode_t mode;
    } cases[] = {{other, 0600}, {keys + "/missing.key", 0600}, {own, 0644}};
    for (const auto& c : cases) {
        setenv("VANTRELL_KEY_FILE", c.key.c_str(), 1);
        if (fs::exists(c.key)) chmod(c.key.c_str(), c.mode);
        before = s_server->Sessions();
        EXPECT_EQ(RunFtpTask(UserTask("0", "private.txt", target, *stored)), kFtpPasswordNotOpened)
            << c.key;
        EXPECT_EQ(s_server->Sessions(), before) << c.key;
        EXPECT_FALSE(fs::exists(target)) << c.key;
    }
    // The key that protected it opens it, and the login goes through.
    chmod(own.c_str(), 0600);
    setenv("VANTRELL_KEY_FILE", own.c_str(), 1);
    before = s_server->Sessions();
    EXPECT_EQ(RunFtpTask(UserTask("0", "private.txt", target, *stored)), "No Error");
    EXPECT_EQ(s_server->Sessions(), before + "connect\nlogin kim\n");
    EXPECT_EQ(ReadAll(target), "for kim");

    if (hadKey)
        setenv("VANTRELL_KEY_FILE", saved.c_str(), 1);
    else
        unsetenv("VANTRELL_KEY_FILE");
    fs::remove_all(keys);
}

TEST_F(FtpRunTest, ConnectionFailuresGiveTheLibrarysText) {
    FtpTask refused = Task("0", "x.txt", m_local + "/x.txt");
    refused.port = std::to_string(RefusingPort());
    const std::string result = RunFtpTask(refused);
    EXPECT_NE(result.find("Couldn't connect to server"), std::string::npos) << result;
    EXPECT_TRUE(NoLineEnd(result));
    // No port, or one that does not begin with a digit: the standard port.
    for (const char* port : {"", "NoData", "x21"}) {
        refused.port = port;
        EXPECT_NE(RunFtpTask(refused).find("port 21"), std::string::npos) << port;
    }
    refused.server = "no-such-host.invalid";
    EXPECT_NE(RunFtpTask(refused).find("no-such-host.invalid"), std::string::npos);
    EXPECT_TRUE(NamesIn(m_local).empty());
}

TEST_F(FtpRunTest, NamesGoToTheServerAsTyped) {
    fs::create_directories(s_server->userDir + "/sub dir");
    WriteAll(s_server->userDir + "/sub dir/100% #1?.txt", "odd name");
    const std::string target = m_local + "/odd.txt";
    EXPECT_EQ(RunFtpTask(UserTask("0", "sub dir/100% #1?.txt", target)), "No Error");
    EXPECT_EQ(ReadAll(target), "odd name");
    EXPECT_EQ(RunFtpTask(UserTask("0", "/sub dir/100% #1?.txt", target)), "No Error");
    // A line break would smuggle in a command of its own.
    EXPECT_EQ(RunFtpTask(Task("2", "x\r\nDELE keep.txt", "")),
              "The remote path must not contain a line break.");
    // A server text with a login in it is refused rather than used behind the form's back.
    FtpTask login = Task("2", "x", "");
    login.server = "kim:secret@127.0.0.1";
    const std::string refused = RunFtpTask(login);
    EXPECT_TRUE(refused.starts_with("The server name is not valid")) << refused;
    EXPECT_EQ(refused.find("secret"), std::string::npos) << refused;
    login.server = "ftp://kim:secret@127.0.0.1/dir";
    EXPECT_EQ(RunFtpTask(login).find("secret"), std::string::npos);
    // An unknown operation does nothing.
    EXPECT_EQ(RunFtpTask(Task("9", "keep.txt", "")), "No Error");
}

TEST(FtpTimeouts, ASilentServerAndAStalledTransferEndWithTheLibrarysText) {
    const std::string local = MakeTempDir("ftp-local");
    FtpLimits limits;
    limits.connectSeconds = 2;
    limits.stallSeconds = 2;
    {
        SilentPort silent;
        const FtpTask task{"127.0.0.1", "x.txt", local + "/x.txt", std::to_string(silent.port),
                           "0",         "1",     "false",          "",
                           ""};
        const std::string result = RunFtpTask(task, limits);
        EXPECT_NE(result.find("time"), std::string::npos) << result;
    }
    {
        ServerOptions slow;
        slow.bytesPerSecond = 1;  // sends one chunk, then nothing for a very long time
        FtpTestServer server(slow);
        ASSERT_TRUE(server.Running());
        WriteAll(server.anonDir + "/big.bin", std::string(1 << 20, 'b'));
        WriteAll(local + "/big.bin", "before");
        const FtpTask task{
            "127.0.0.1", "big.bin", local + "/big.bin", server.Port(), "0", "1", "false", "", ""};
        const std::string result = RunFtpTask(task, limits);
        EXPECT_EQ(result, "Timeout was reached");
        EXPECT_EQ(ReadAll(local + "/big.bin"), "before");
        EXPECT_EQ(NamesIn(local), std::vector<std::string>{"big.bin"});
    }
    fs::remove_all(local);
}

TEST(FtpTimeouts, APutThatStopsHalfWayIsAFailure) {
    const std::string local = MakeTempDir("ftp-local");
    FtpLimits limits;
    limits.stallSeconds = 2;
    ServerOptions slow;
    slow.bytesPerSecond = 1;  // takes one chunk, then nothing for a very long time
    FtpTestServer server(slow);
    ASSERT_TRUE(server.Running());
    WriteAll(local + "/big.bin", std::string(8 << 20, 'b'));
    const FtpTask task{"127.0.0.1", "big.bin", local + "/big.bin", server.Port(), "1", "1", "false",
                       "",          ""};
    const std::string result = RunFtpTask(task, limits);
    EXPECT_NE(result, kFtpSuccess);
    fs::remove_all(local);
}

TEST(FtpOverTls, FtpsServersAreReachedThroughAuthTls) {
    // Commands only: libcurl 7.88 cannot open TLS data connections in active mode.
    const std::string dir = MakeTempDir("ftp-tls");
    const std::string pem = MakeSelfSignedPem(dir);
    ASSERT_FALSE(pem.empty()) << "openssl could not make a certificate";
    ServerOptions tls;
    tls.tlsCertFile = pem;
    FtpTestServer server(tls);
    ASSERT_TRUE(server.Running());
    FtpTask task{"ftps://127.0.0.1",   "made over TLS",         "", server.Port(), "4", "1", "true",
                 FtpTestServer::kUser, FtpTestServer::kPassword};
    FtpLimits trusting;
    trusting.caFile = dir + "/cert.pem";
    EXPECT_EQ(RunFtpTask(task, trusting), "No Error");
    EXPECT_TRUE(fs::is_directory(server.userDir + "/made over TLS"));
    // The certificate is checked: one nobody vouches for is refused.
    task.remoteFile = "untrusted";
    const std::string untrusted = RunFtpTask(task);
    EXPECT_NE(untrusted.find("certificate"), std::string::npos) << untrusted;
    // Without ftps:// the login is plain, which this server refuses.
    task.server = "127.0.0.1";
    const std::string plain = RunFtpTask(task, trusting);
    EXPECT_TRUE(plain.starts_with("5")) << plain;
    EXPECT_FALSE(fs::exists(server.userDir + "/untrusted"));
    fs::remove_all(dir);
}

}  // namespace

namespace {

TEST(FtpTimeouts, ATrickleAndASilentServerEndAtTheirOverallLimits) {
    const std::string local = MakeTempDir("ftp-local");
    ServerOptions trickling;
    trickling.trickle = true;  // two bytes a second: never a stall
    FtpTestServer server(trickling);
    ASSERT_TRUE(server.Running());
    WriteAll(server.anonDir + "/big.bin", std::string(1 << 20, 'b'));
    WriteAll(local + "/big.bin", "before");
    FtpLimits limits;
    limits.transferSeconds = 3;
    const FtpTask get{"127.0.0.1", "big.bin", local + "/big.bin", server.Port(), "0", "1", "false",
                      "",          ""};
    EXPECT_EQ(RunFtpTask(get, limits),
              "The transfer did not finish within its time limit of 3 seconds, and was stopped.");
    EXPECT_EQ(ReadAll(local + "/big.bin"), "before");
    EXPECT_EQ(NamesIn(local), std::vector<std::string>{"big.bin"});

    // A command has its own, shorter limit; a server that never answers reaches it.
    SilentPort silent;
    limits.commandSeconds = 2;
    const FtpTask remove{"127.0.0.1", "x.txt", "", std::to_string(silent.port), "2", "1",
                         "false",     "",      ""};
    EXPECT_EQ(RunFtpTask(remove, limits),
              "The server did not carry out the command within its time limit of 2 seconds, and "
              "was stopped.");
    fs::remove_all(local);
}

TEST(FtpShutdown, ARunUnderWayIsCancelledWithinASecond) {
    const std::string local = MakeTempDir("ftp-local");
    ServerOptions trickling;
    trickling.trickle = true;
    FtpTestServer server(trickling);
    ASSERT_TRUE(server.Running());
    WriteAll(server.anonDir + "/big.bin", std::string(1 << 20, 'b'));
    const FtpTask get{"127.0.0.1", "big.bin", local + "/big.bin", server.Port(), "0", "1", "false",
                      "",          ""};
    std::thread shutdown([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        platform::RequestRunCancel();
    });
    EXPECT_EQ(RunFtpTask(get), "cancelled at shutdown");
    shutdown.join();
    EXPECT_TRUE(NamesIn(local).empty());
    // Nothing more starts once the program is on its way out.
    const FtpTask mkdir{"127.0.0.1", "late", "", server.Port(), "4", "1", "false", "", ""};
    EXPECT_EQ(RunFtpTask(mkdir), "cancelled at shutdown");
    EXPECT_FALSE(fs::exists(server.anonDir + "/late"));
    platform::ResetRunCancelForTests();
    fs::remove_all(local);
}

TEST(FtpAddresses, ABareIpv6AddressIsBracketedAndItsDataComesFromIt) {
    ServerOptions v6;
    v6.host = "::1";
    FtpTestServer server(v6);
    ASSERT_TRUE(server.Running()) << "no FTP server on ::1 (no IPv6 loopback here?)";
    const std::string local = MakeTempDir("ftp-local");
    WriteAll(server.anonDir + "/six.txt", "over IPv6");
    for (const std::string& name : {"::1", "[::1]", " ::1 ", "ftp://[::1]"}) {
        const FtpTask get{name, "six.txt", local + "/six.txt", server.Port(), "0", "1", "false",
                          "",   ""};
        EXPECT_EQ(RunFtpTask(get), "No Error") << name;
        EXPECT_EQ(ReadAll(local + "/six.txt"), "over IPv6") << name;
        fs::remove(local + "/six.txt");
    }
    fs::remove_all(local);
}

TEST(FtpAddresses, AnActiveDataConnectionFromAnotherAddressIsRefused) {
    // The server's data connection comes from 127.0.0.2, its control connection is on
    // 127.0.0.1: a third party that reached our port first.
    ServerOptions elsewhere;
    elsewhere.dataFrom = "127.0.0.2";
    FtpTestServer server(elsewhere);
    ASSERT_TRUE(server.Running());
    const std::string local = MakeTempDir("ftp-local");
    WriteAll(server.anonDir + "/forged.txt", "not from the server");
    WriteAll(local + "/forged.txt", "before");
    FtpTask get{
        "127.0.0.1", "forged.txt", local + "/forged.txt", server.Port(), "0", "1", "false", "", ""};
    EXPECT_EQ(
        RunFtpTask(get),
        "The data connection came from 127.0.0.2, not from the server 127.0.0.1; it was refused.");
    EXPECT_EQ(ReadAll(local + "/forged.txt"), "before");
    EXPECT_EQ(NamesIn(local), std::vector<std::string>{"forged.txt"});
    // A put hands nothing to it either.
    WriteAll(local + "/report.txt", "private report");
    get = {"127.0.0.1", "report.txt", local + "/report.txt", server.Port(), "1", "1", "false", "",
           ""};
    EXPECT_NE(RunFtpTask(get), "No Error");
    fs::remove_all(local);
}

// Behind a NAT router the server cannot connect back for an active data connection: a get and
// a put are tried once more in passive mode, and the note says why. Nothing else changes: a
// failure in passive mode is still the server's reply, and the local file stays as it was.
TEST(FtpBehindNat, TransfersTheServerCannotConnectBackForGoPassive) {
    ServerOptions nat;
    nat.behindNat = true;
    FtpTestServer server(nat);
    ASSERT_TRUE(server.Running());
    const std::string local = MakeTempDir("ftp-nat");
    WriteAll(server.anonDir + "/nat.txt", "through passive mode");
    auto task = [&](const char* operation, const std::string& remote, const std::string& file) {
        return FtpTask{"127.0.0.1", remote, file, server.Port(), operation, "1", "false", "", ""};
    };

    FtpRunReport run = RunFtpTaskReporting(task("0", "nat.txt", local + "/got.txt"));
    EXPECT_EQ(run.result, "No Error");
    EXPECT_EQ(ReadAll(local + "/got.txt"), "through passive mode");
    EXPECT_NE(run.note.find("active data connection could not be made (425 "), std::string::npos)
        << run.note;
    EXPECT_NE(run.note.find("passive mode: done"), std::string::npos) << run.note;

    run = RunFtpTaskReporting(task("1", "sent.txt", local + "/got.txt"));
    EXPECT_EQ(run.result, "No Error");
    EXPECT_EQ(ReadAll(server.anonDir + "/sent.txt"), "through passive mode");
    EXPECT_NE(run.note.find("passive mode: done"), std::string::npos) << run.note;

    run = RunFtpTaskReporting(task("0", "missing.txt", local + "/got.txt"));
    EXPECT_TRUE(run.result.starts_with("550 ")) << run.result;
    EXPECT_NE(run.note.find("passive mode: 550 "), std::string::npos) << run.note;
    EXPECT_EQ(ReadAll(local + "/got.txt"), "through passive mode");
    EXPECT_EQ(NamesIn(local), std::vector<std::string>{"got.txt"});

    // Commands need no data connection: no second try, nothing to say.
    run = RunFtpTaskReporting(task("4", "made", ""));
    EXPECT_EQ(run.result, "No Error");
    EXPECT_EQ(run.note, "");
    fs::remove_all(local);
}

class FtpVsftpd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!VsftpdTestServer::Installed()) GTEST_SKIP() << "vsftpd is not installed";
        InitFtpLibrary();
        m_local = MakeTempDir("ftp-vsftpd");
    }
    void TearDown() override { fs::remove_all(m_local); }
    static FtpTask Task(const std::string& server, const VsftpdTestServer& vsftpd,
                        const char* operation, const std::string& remote,
                        const std::string& local) {
        return {server, remote, local, vsftpd.Port(), operation, "1", "false", "", ""};
    }
    std::string m_local;
};

// vsftpd told not to take PORT (as a server that may not connect out) refuses it; the run goes
// passive. A vsftpd that takes it works in active mode with nothing to say.
TEST_F(FtpVsftpd, ARefusedActiveConnectionGoesPassiveAndAnAcceptedOneStaysActive) {
    VsftpdOptions refused;
    refused.activeRefused = true;
    VsftpdTestServer nat(refused);
    ASSERT_TRUE(nat.Running()) << "vsftpd did not start";
    WriteAll(nat.anonDir + "/file.txt", "from vsftpd");
    FtpRunReport run = RunFtpTaskReporting(Task("127.0.0.1", nat, "0", "file.txt", m_local + "/a"));
    EXPECT_EQ(run.result, "No Error");
    EXPECT_EQ(ReadAll(m_local + "/a"), "from vsftpd");
    EXPECT_NE(run.note.find("tried once more in passive mode: done"), std::string::npos)
        << run.note;
    run = RunFtpTaskReporting(Task("127.0.0.1", nat, "1", "back.txt", m_local + "/a"));
    EXPECT_EQ(run.result, "No Error");
    EXPECT_EQ(ReadAll(nat.anonDir + "/back.txt"), "from vsftpd");

    VsftpdTestServer open;
    ASSERT_TRUE(open.Running()) << "vsftpd did not start";
    WriteAll(open.anonDir + "/file.txt", "active");
    run = RunFtpTaskReporting(Task("127.0.0.1", open, "0", "file.txt", m_local + "/b"));
    EXPECT_EQ(run.result, "No Error");
    EXPECT_EQ(ReadAll(m_local + "/b"), "active");
    EXPECT_EQ(run.note, "");
}

// FTPS gets and puts against vsftpd with TLS required, its certificate made here and trusted.
TEST_F(FtpVsftpd, FtpsGetsAndPutsWork) {
    if (MakeSelfSignedPem(m_local).empty()) GTEST_SKIP() << "openssl cannot make a certificate";
    VsftpdOptions tls;
    tls.certFile = m_local + "/cert.pem";
    tls.keyFile = m_local + "/key.pem";
    VsftpdTestServer server(tls);
    ASSERT_TRUE(server.Running()) << "vsftpd did not start";
    FtpLimits limits;
    limits.caFile = tls.certFile;
    const std::string bytes("secret\0bytes\r\n", 14);
    WriteAll(server.anonDir + "/private.bin", bytes);
    FtpRunReport run = RunFtpTaskReporting(
        Task("ftps://127.0.0.1", server, "0", "private.bin", m_local + "/got.bin"), limits);
    EXPECT_EQ(run.result, "No Error") << run.note;
    EXPECT_EQ(ReadAll(m_local + "/got.bin"), bytes);
    if (!ActiveDataCarriesTls()) {
        EXPECT_NE(run.note.find("Passive mode"), std::string::npos) << run.note;
    }
    run = RunFtpTaskReporting(
        Task("ftps://127.0.0.1", server, "1", "sent.bin", m_local + "/got.bin"), limits);
    EXPECT_EQ(run.result, "No Error") << run.note;
    EXPECT_EQ(ReadAll(server.anonDir + "/sent.bin"), bytes);
    // Without the certificate trusted, nothing is sent.
    run = RunFtpTaskReporting(
        Task("ftps://127.0.0.1", server, "1", "untrusted.bin", m_local + "/got.bin"));
    EXPECT_NE(run.result, "No Error");
    EXPECT_FALSE(fs::exists(server.anonDir + "/untrusted.bin"));
}

}  // namespace
