// The DDE stand-in on real sockets in a runtime directory of each test's own: names that stay
// in their directory, a peer that takes commands of any size, peers that are missing, that never
// greet and that never acknowledge, and the peer program itself.
#include "Dde.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DdePeer.h"
#include "DdeWire.h"
#include "TestPeers.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using platform::DdeExecute;
using platform::DdeExecuteOptions;
using platform::DdePeer;

class DdeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantrell-dde-test-XXXXXX";
        m_runtime = mkdtemp(pattern);
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(m_runtime);
    }

    std::string m_runtime;
};

// A clock that moves on one second each time it is read.
DdeExecuteOptions FastOptions() {
    DdeExecuteOptions options;
    auto start = std::make_shared<std::chrono::steady_clock::time_point>();
    options.now = [start] { return *start += 1s; };
    options.greetingWait = 20ms;
    return options;
}

TEST_F(DdeTest, NamesStayInsideTheDirectory) {
    const std::string directory = platform::DdeDirectory();
    EXPECT_EQ(directory, m_runtime + "/vantrell/dde");
    EXPECT_EQ(platform::DdeSocketName("EXCEL", "book.xls"), "EXCEL@book.xls");
    const std::string longTopic(300, 'x');
    for (const std::string& topic :
         {std::string("../../etc/passwd"), std::string(".."), std::string("a/b"),
          std::string("%2F"), longTopic, std::string("with blank@and\nline")}) {
        const std::string name = platform::DdeSocketName("123W", topic);
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        EXPECT_NE(name, "..");
        EXPECT_NE(name, ".");
        const std::string path = platform::DdeSocketPath("123W", topic);
        EXPECT_LT(path.size(), sizeof(sockaddr_un{}.sun_path)) << path;
        EXPECT_EQ(std::filesystem::path(path).parent_path().string(), directory);
    }
    // Different service and topic pairs never share a socket, also when encoded or digested.
    EXPECT_NE(platform::DdeSocketName("a@b", "c"), platform::DdeSocketName("a", "b@c"));
    EXPECT_NE(platform::DdeSocketName("a", "%2F"), platform::DdeSocketName("a", "/"));
    EXPECT_NE(platform::DdeSocketName("S", longTopic),
              platform::DdeSocketName("S", longTopic + "y"));
    EXPECT_EQ(platform::DdeSocketName("S", longTopic), platform::DdeSocketName("S", longTopic));
}

TEST_F(DdeTest, DirectoryIsPrivateAndMustBeTheUsers) {
    std::filesystem::create_directories(m_runtime + "/vantrell/dde");
    chmod((m_runtime + "/vantrell/dde").c_str(), 0755);
    std::string error;
    ASSERT_TRUE(platform::EnsureDdeDirectory(error)) << error;
    struct stat info {};
    ASSERT_EQ(stat(platform::DdeDirectory().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A symbolic link in place of the directory is refused, not followed.
    std::filesystem::remove_all(m_runtime + "/vantrell");
    std::filesystem::create_directories(m_runtime + "/elsewhere");
    std::filesystem::create_directory_symlink(m_runtime + "/elsewhere", m_runtime + "/vantrell");
    EXPECT_FALSE(platform::EnsureDdeDirectory(error));
    EXPECT_NE(error.find("not a directory of this user"), std::string::npos) << error;
}

TEST_F(DdeTest, PeerTakesEveryCommandWhole) {
    RecordingPeer peer("EXCEL", "book.xls");
    const std::string big(5 << 20, 'm');  // far beyond one socket buffer
    std::string binary("[RUN(\"a\0b\")]\n\xff", 14);
    for (const std::string& command :
         {std::string("[RUN(\"Update\")]"), big, binary, std::string()}) {
        const auto result = DdeExecute("EXCEL", "book.xls", command);
        EXPECT_TRUE(result.connected);
        EXPECT_TRUE(result.acknowledged);
        EXPECT_EQ(result.attempts, 1);
    }
    const auto commands = peer.Commands();
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0], "[RUN(\"Update\")]");
    EXPECT_EQ(commands[1], big);
    EXPECT_EQ(commands[2], binary);
    EXPECT_EQ(commands[3], "");
    // Another topic of the same service is another conversation.
    EXPECT_FALSE(DdeExecute("EXCEL", "other.xls", "x", FastOptions()).connected);
}

// Clients that open conversations at the same moment: those accepted in one pass of the peer are
// each served, whole, from their first byte.
TEST_F(DdeTest, ConversationsOpenedTogetherAreEachServed) {
    RecordingPeer peer("EXCEL", "many.xls");
    std::vector<std::thread> clients;
    clients.reserve(16);
    std::atomic<int> acknowledged{0};
    for (int i = 0; i < 16; ++i)
        clients.emplace_back([&, i] {
            if (DdeExecute("EXCEL", "many.xls", "[RUN(\"M" + std::to_string(i) + "\")]")
                    .acknowledged)
                ++acknowledged;
        });
    for (std::thread& client : clients) client.join();
    EXPECT_EQ(acknowledged, 16);
    auto commands = peer.Commands();
    std::sort(commands.begin(), commands.end());
    ASSERT_EQ(commands.size(), 16u);
    EXPECT_EQ(commands[0], "[RUN(\"M0\")]");
}

// The message type of the next header on a client's socket, or 0 when none comes in time.
char NextSignal(int fd, int waitMs = 2000) {
    char header[9];
    std::size_t got = 0;
    while (got < sizeof header) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0) return 0;
        const ssize_t n = recv(fd, header + got, sizeof header - got, 0);
        if (n <= 0) return 0;
        got += static_cast<std::size_t>(n);
    }
    return header[0];
}

template <class Step>
struct AtScopeEnd {
    Step step;
    ~AtScopeEnd() { step(); }
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class Step>
AtScopeEnd(Step) -> AtScopeEnd<Step>;

// Connects a socket made earlier (so that making it needs no descriptor now).
bool ConnectTo(int fd, const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    return connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// At its descriptor limit the peer turns new clients away at once, sleeps instead of spinning,
// keeps serving the conversations it has, and takes new ones again once a descriptor is free.
TEST_F(DdeTest, PeerAtItsDescriptorLimitRefusesAndKeepsServing) {
    DdePeer peer;
    std::string error;
    ASSERT_TRUE(peer.Open("EXCEL", "full.xls", error)) << error;
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    ASSERT_GT(old.rlim_cur, 700u);
    std::vector<int> clients;
    std::thread serving([&] {
        std::string runError;
        peer.Run([](const std::string&) { return true; }, runError);
    });
    // Whatever the outcome: the limit back, the peer stopped, the clients closed.
    const AtScopeEnd cleanup{[&] {
        setrlimit(RLIMIT_NOFILE, &old);
        peer.Stop();
        serving.join();
        for (int fd : clients)
            if (fd >= 0) close(fd);
    }};
    // The clients' sockets sit at numbers above the limit set below; the lowest free numbers
    // left under it are the peer's room for conversations.
    for (int i = 0; i < 12; ++i) {
        const int made = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(made, 0);
        clients.push_back(fcntl(made, F_DUPFD_CLOEXEC, 600));
        close(made);
    }
    const int lowestFree = dup(0);
    close(lowestFree);
    rlimit tight = old;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree) + 2;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);

    const std::string path = peer.SocketPath();
    std::vector<char> greetings;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ConnectTo(clients[i], path)) << std::strerror(errno);
        greetings.push_back(NextSignal(clients[i]));
    }
    const std::uint64_t wakeups = peer.Wakeups();
    std::this_thread::sleep_for(300ms);
    const std::uint64_t idleWakeups = peer.Wakeups() - wakeups;
    // The first conversation still works.
    const auto header = platform::dde_wire::Header(platform::dde_wire::kExecute, 3);
    ASSERT_EQ(send(clients[0], header.data(), header.size(), MSG_NOSIGNAL), 9);
    ASSERT_EQ(send(clients[0], "abc", 3, MSG_NOSIGNAL), 3);
    const char answer = NextSignal(clients[0]);
    // One ends; its descriptor lets the next client in.
    close(clients[0]);
    clients[0] = -1;
    char later = 0;
    for (std::size_t i = 4; i < clients.size() && later != 'C'; ++i) {
        ASSERT_TRUE(ConnectTo(clients[i], path));
        later = NextSignal(clients[i]);
        if (later != 'C') std::this_thread::sleep_for(50ms);
    }
    ASSERT_EQ(greetings[0], 'C');
    EXPECT_EQ(greetings.back(), 'N');  // refused, not left waiting
    EXPECT_EQ(std::count(greetings.begin(), greetings.end(), 'C') +
                  std::count(greetings.begin(), greetings.end(), 'N'),
              4);
    EXPECT_LT(idleWakeups, 20u);
    EXPECT_EQ(answer, 'A');
    EXPECT_EQ(later, 'C');
}

TEST_F(DdeTest, RefusedCommandIsNotAcknowledged) {
    RecordingPeer peer("WORDPRO", "letter.lwp", /*take=*/false);
    const auto result = DdeExecute("WORDPRO", "letter.lwp", "[RUN(Mailmerge)]");
    EXPECT_TRUE(result.connected);
    EXPECT_FALSE(result.acknowledged);
    EXPECT_EQ(peer.Commands(), std::vector<std::string>{"[RUN(Mailmerge)]"});
}

TEST_F(DdeTest, NoPeerEndsAfterTheHundredAttempts) {
    const auto started = std::chrono::steady_clock::now();
    const auto result = DdeExecute("EXCEL", "book.xls", "[RUN(\"Update\")]");
    EXPECT_FALSE(result.connected);
    EXPECT_EQ(result.attempts, 100);
    EXPECT_FALSE(result.gaveUpAfterSeconds);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);  // no pauses between attempts
}

TEST_F(DdeTest, PeerThatNeverGreetsIsGivenUpAfterThirtySeconds) {
    const int listener = SilentListener("123W", "budget.123");
    const auto result = DdeExecute("123W", "budget.123", "[RUN(\"{Recalc}\")]", FastOptions());
    close(listener);
    EXPECT_FALSE(result.connected);
    // The injected clock moves one second per reading: the first reading is the start, so
    // the 31st failed attempt is the first one more than 30 seconds after it.
    ASSERT_TRUE(result.gaveUpAfterSeconds);
    EXPECT_EQ(*result.gaveUpAfterSeconds, 31);
    EXPECT_EQ(result.attempts, 31);
}

TEST_F(DdeTest, PeerThatNeverAcknowledgesTimesOut) {
    // This peer greets and reads, but its handler is still busy when the time-out ends.
    DdePeer peer;
    std::string error;
    ASSERT_TRUE(peer.Open("EXCEL", "slow.xls", error)) << error;
    std::atomic<bool> release{false};
    std::thread serving([&] {
        std::string runError;
        peer.Run(
            [&](const std::string&) {
                while (!release) std::this_thread::sleep_for(10ms);
                return true;
            },
            runError);
    });
    DdeExecuteOptions options;
    options.executeTimeout = 300ms;
    const auto result = DdeExecute("EXCEL", "slow.xls", "[RUN(\"Update\")]", options);
    release = true;
    peer.Stop();
    serving.join();
    EXPECT_TRUE(result.connected);
    EXPECT_FALSE(result.acknowledged);
}

TEST_F(DdeTest, StopRequestEndsTheWaitsEarly) {
    const int listener = SilentListener("123W", "budget.123");
    std::stop_source stop;
    DdeExecuteOptions options;
    options.stop = stop.get_token();
    std::thread stopper([&] {
        std::this_thread::sleep_for(200ms);
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    const auto result = DdeExecute("123W", "budget.123", "x", options);
    stopper.join();
    close(listener);
    EXPECT_FALSE(result.connected);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

TEST_F(DdeTest, LeftoverSocketIsReplacedAndALiveOneIsNot) {
    const int stale = SilentListener("EXCEL", "book.xls");
    close(stale);  // the file stays, nobody listens
    {
        RecordingPeer peer("EXCEL", "book.xls");
        DdePeer second;
        std::string error;
        EXPECT_FALSE(second.Open("EXCEL", "book.xls", error));
        EXPECT_NE(error.find("another program serves"), std::string::npos) << error;
        EXPECT_TRUE(DdeExecute("EXCEL", "book.xls", "x").acknowledged);
    }
    EXPECT_FALSE(std::filesystem::exists(platform::DdeSocketPath("EXCEL", "book.xls")));
}

// The peer program: started as a user would, it prints each command on its own line at once.
TEST_F(DdeTest, PeerProgramPrintsEachCommandOnALine) {
    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    char program[] = VANTRELL_DDE_PEER;
    char service[] = "123W";
    char topic[] = "budget.123";
    char* argv[] = {program, service, topic, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);

    auto readLine = [](int fd) {
        std::string line;
        char c;
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, 20000) > 0 && read(fd, &c, 1) == 1 && c != '\n') line += c;
        return line;
    };
    EXPECT_NE(readLine(err[0]).find("serving 123W budget.123"), std::string::npos);
    EXPECT_TRUE(DdeExecute("123W", "budget.123", "[RUN(\"{Recalc}\")]").acknowledged);
    EXPECT_EQ(readLine(out[0]), "[RUN(\"{Recalc}\")]");
    EXPECT_TRUE(DdeExecute("123W", "budget.123", "two\nlines").acknowledged);
    EXPECT_EQ(readLine(out[0]), "two\\nlines");

    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(std::filesystem::exists(platform::DdeSocketPath("123W", "budget.123")));
    close(out[0]);
    close(err[0]);
}

}  // namespace
