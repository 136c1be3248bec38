// Real servers on 127.0.0.1 for the internet helper tests: aiosmtpd, python's http.server,
// tinyproxy and microsocks, each on a free port, stopped when the object goes.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace loopback {

inline const char* kPython = "/usr/bin/python3";

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A port nobody listens on right now (the kernel's choice).
inline int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    const bool named = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                       ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0;
    ::close(s);
    return named ? ntohs(a.sin_port) : 0;
}

inline bool Accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// A child process, ended with SIGTERM (then SIGKILL) when the object goes.
class Process {
  public:
    Process() = default;
    explicit Process(const std::vector<std::string>& argv,
                     const std::string& output = "/dev/null") {
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&m_pid, argv[0].c_str(), &actions, nullptr, args.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    Process(Process&& other) noexcept : m_pid(other.m_pid) { other.m_pid = -1; }
    Process& operator=(Process&& other) noexcept {
        Stop();
        m_pid = other.m_pid;
        other.m_pid = -1;
        return *this;
    }
    ~Process() { Stop(); }

    bool Running() const {
        if (m_pid <= 0) return false;
        int status = 0;
        return ::waitpid(m_pid, &status, WNOHANG) == 0;
    }
    void Stop() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

  private:
    pid_t m_pid = -1;
};

// Waits (generously) for a condition; false when it never came.
template <class F>
bool WaitFor(F condition, int seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// A servers.py server: started, its port read from the file it writes.
struct PythonServer {
    Process process;
    int port = 0;

    // kind: "smtp" or "http"; args: what follows the port file on the command line.
    PythonServer(const std::string& dir, const std::string& kind,
                 const std::vector<std::string>& args) {
        const std::string portFile = dir + "/" + kind + ".port";
        std::vector<std::string> argv = {kPython, LOOPBACK_SERVERS_SCRIPT, kind, portFile};
        argv.insert(argv.end(), args.begin(), args.end());
        process = Process(argv, dir + "/" + kind + ".log");
        if (WaitFor([&] { return std::filesystem::exists(portFile); }))
            port = std::stoi(ReadFile(portFile));
        EXPECT_GT(port, 0) << "server did not start: " << ReadFile(dir + "/" + kind + ".log");
    }
};

// A server whose port the test picks: tried on a few free ports until one is taken.
inline std::pair<Process, int> StartOnFreePort(
    const std::function<std::vector<std::string>(int)>& argv, const std::string& log) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int port = FreePort();
        Process p(argv(port), log);
        if (WaitFor([&] { return Accepts(port) || !p.Running(); }, 20) && p.Running())
            return {std::move(p), port};
    }
    ADD_FAILURE() << "server did not start: " << ReadFile(log);
    return {Process(), 0};
}

// tinyproxy, its outgoing connections bound to `outgoing`, serving clients from `allow` only.
inline std::pair<Process, int> StartTinyproxy(const std::string& dir, const std::string& outgoing,
                                              const std::string& allow = "127.0.0.1") {
    return StartOnFreePort(
        [&](int port) {
            const std::string conf = dir + "/tinyproxy-" + std::to_string(port) + ".conf";
            WriteFile(conf, "Port " + std::to_string(port) + "\nListen 127.0.0.1\nAllow " + allow +
                                "\nBind " + outgoing +
                                "\nTimeout 60\nLogLevel Info\nMaxClients 10\n");
            return std::vector<std::string>{"/usr/bin/tinyproxy", "-d", "-c", conf};
        },
        dir + "/tinyproxy.log");
}

// microsocks (SOCKS5), its outgoing connections bound to `outgoing`; `options` such as a
// login (-u USER -P PASSWORD) follow.
inline std::pair<Process, int> StartMicrosocks(const std::string& dir, const std::string& outgoing,
                                               const std::vector<std::string>& options = {}) {
    return StartOnFreePort(
        [&](int port) {
            std::vector<std::string> argv{"/usr/bin/microsocks", "-i", "127.0.0.1", "-p",
                                          std::to_string(port),  "-b", outgoing};
            argv.insert(argv.end(), options.begin(), options.end());
            return argv;
        },
        dir + "/microsocks.log");
}

// A self-signed certificate for 127.0.0.1 and localhost: dir/cert.pem and dir/key.pem.
inline bool MakeCertificate(const std::string& dir) {
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout '" +
        dir + "/key.pem' -out '" + dir + "/cert.pem' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

  private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Every message the SMTP server stored, as servers.py reads them.
inline QJsonArray Mailbox(const std::string& maildir) {
    if (!std::filesystem::exists(maildir + "/new")) return {};
    const std::string command =
        std::string(kPython) + " " + LOOPBACK_SERVERS_SCRIPT + " mailbox '" + maildir + "'";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).array();
}

// A temporary directory of the test's own, removed afterwards.
class TempDir : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vantrell-internet-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    // Names in dir other than the given ones: left-over temporary files.
    std::vector<std::string> OtherFiles(const std::string& sub, std::vector<std::string> known) {
        std::vector<std::string> others;
        for (const auto& entry : std::filesystem::directory_iterator(Path(sub))) {
            const std::string name = entry.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
        }
        return others;
    }
    std::string dir;
};

}  // namespace loopback
