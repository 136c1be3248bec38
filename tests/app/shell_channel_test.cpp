// The control requests on the instance channel: who may ask, and what a request gets back.
// A peer of another user is refused even where it can reach the socket (a root-owned helper
// that changed its effective user): the kernel's record of the peer decides, not the path.
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "InstanceChannel.h"
#include "LocalSocketGuards.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kOtherUser = 65534;  // nobody

// In a child: become kOtherUser (keeping root only as the saved and file-system user, so the
// socket can still be reached), connect, send a control request and report what came back:
// 0 nothing (refused), 1 an answer, 2 could not connect, 3 could not change user.
int AskAsOtherUser(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        if (setresgid(kOtherUser, kOtherUser, 0) != 0 || setresuid(kOtherUser, kOtherUser, 0) != 0)
            _exit(3);
        setfsuid(0);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(2);
        const char request[] = "{\"command\":\"status\"}\n";
        if (write(fd, request, sizeof request - 1) < 0) _exit(0);
        char answer[64];
        const ssize_t got = read(fd, answer, sizeof answer);
        _exit(got > 0 ? 1 : 0);
    }
    int status = 0;
    // The parent's event loop must run for the server to accept and judge the peer.
    for (int i = 0; i < 600; ++i) {
        if (waitpid(child, &status, WNOHANG) == child) return WEXITSTATUS(status);
        QTest::qWait(20);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}

}  // namespace

class ShellChannelTest : public QObject {
    Q_OBJECT

    std::string m_dir;

  private slots:
    void init() {
        std::string pattern = (fs::temp_directory_path() / "vantrell-shell-XXXXXX").string();
        QVERIFY(mkdtemp(pattern.data()));
        m_dir = pattern;
        fs::create_directories(m_dir + "/run");
        fs::permissions(m_dir + "/run", fs::perms::owner_all);
        fs::create_directories(m_dir + "/Programs");
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(m_dir + "/run"));
    }
    void cleanup() { fs::remove_all(m_dir); }

    void thePeersUserIsTheKernelsRecord() {
        int pair[2];
        QVERIFY(socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0);
        QVERIFY(platform::PeerIsUser(pair[0], geteuid()));
        QVERIFY(!platform::PeerIsUser(pair[0], geteuid() + 1));
        close(pair[0]);
        close(pair[1]);
        QVERIFY(!platform::PeerIsUser(-1, geteuid()));
        // Not a socket at all.
        const int file = open("/dev/null", O_RDONLY);
        QVERIFY(!platform::PeerIsUser(file, geteuid()));
        close(file);
    }

    void aRequestOfThisUserIsAnsweredLineByLine() {
        InstanceChannel channel([] {});
        QByteArray asked;
        channel.SetControlHandler([&](const QByteArray& request, const ControlReply& reply) {
            asked = request;
            reply.Send("{\"wait\":\"a moment\"}");
            reply.Finish("{\"ok\":true}");
        });
        QVERIFY(channel.Listen(m_dir + "/Programs/Archive.txt"));
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(channel.SocketPath()));
        QVERIFY(socket.waitForConnected(5000));
        socket.write("{\"command\":\"status\"}\n");
        QByteArray answer;
        for (int i = 0; i < 250 && !answer.endsWith("{\"ok\":true}\n"); ++i) {
            QTest::qWait(20);
            answer += socket.readAll();
        }
        QCOMPARE(asked, QByteArray("{\"command\":\"status\"}"));
        QCOMPARE(answer, QByteArray("{\"wait\":\"a moment\"}\n{\"ok\":true}\n"));
    }

    void aPeerOfAnotherUserIsRefused() {
        if (geteuid() != 0) QSKIP("needs root to be another user");
        InstanceChannel channel([] {});
        bool asked = false;
        channel.SetControlHandler([&](const QByteArray&, const ControlReply& reply) {
            asked = true;
            reply.Finish("{\"ok\":true}");
        });
        QVERIFY(channel.Listen(m_dir + "/Programs/Archive.txt"));
        QCOMPARE(AskAsOtherUser(channel.SocketPath()), 0);
        QVERIFY(!asked);
    }
};

QTEST_MAIN(ShellChannelTest)
#include "shell_channel_test.moc"
