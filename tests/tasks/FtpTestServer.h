// A real FTP server (ftp_server.py on pyftpdlib) for the tests: 127.0.0.1, a port the system
// picks, an anonymous area (its subdirectory read-only not writable) and one user with a
// password, each a fresh temporary directory; it records every connection and login attempt
// (Sessions()). Started by the constructor, stopped by the destructor.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef VANTRELL_FTP_SERVER_SCRIPT
#error "the build names the test server script"
#endif

extern char** environ;

namespace ftp_test {

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string MakeTempDir(const char* what) {
    std::string pattern =
        std::filesystem::temp_directory_path().string() + "/vantrell-" + what + "-XXXXXX";
    return mkdtemp(pattern.data());
}

struct ServerOptions {
    std::string tlsCertFile;  // key and certificate in one PEM file: explicit FTPS only
    int bytesPerSecond = 0;   // slowed-down transfers
    bool trickle = false;     // downloads at two bytes a second, one byte at a time
    std::string host;         // the address to listen on; 127.0.0.1 when empty
    std::string dataFrom;     // active data connections come from this address
    bool behindNat = false;   // PORT and EPRT are answered with 425
};

class FtpTestServer {
  public:
    static constexpr const char* kUser = "kim";
    static constexpr const char* kPassword = "Blue-Heron 42";

    explicit FtpTestServer(const ServerOptions& options = {}) {
        root = MakeTempDir("ftp");
        anonDir = root + "/anon";
        userDir = root + "/kim";
        std::filesystem::create_directories(anonDir);
        std::filesystem::create_directories(userDir);
        std::vector<std::string> args = {"/usr/bin/python3",
                                         VANTRELL_FTP_SERVER_SCRIPT,
                                         anonDir,
                                         userDir,
                                         kUser,
                                         kPassword,
                                         "--record",
                                         root + "/sessions.log",
                                         "--read-only",
                                         "read-only"};
        if (!options.tlsCertFile.empty()) args.insert(args.end(), {"--tls", options.tlsCertFile});
        if (options.bytesPerSecond > 0)
            args.insert(args.end(), {"--rate", std::to_string(options.bytesPerSecond)});
        if (options.trickle) args.push_back("--trickle");
        if (!options.host.empty()) args.insert(args.end(), {"--host", options.host});
        if (!options.dataFrom.empty()) args.insert(args.end(), {"--data-from", options.dataFrom});
        if (options.behindNat) args.push_back("--behind-nat");
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The first line is the port, once the server listens (generous: the machine is shared).
        FILE* stream = fdopen(out[0], "r");
        char line[32] = {};
        if (stream && fgets(line, sizeof line, stream)) port = std::atoi(line);
        if (stream) fclose(stream);
    }

    ~FtpTestServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    bool Running() const { return m_pid > 0 && port > 0; }
    std::string Port() const { return std::to_string(port); }
    // One line for each connection and each login attempt so far: "connect", "login kim",
    // "login failed kim".
    std::string Sessions() const { return ReadAll(root + "/sessions.log"); }

    std::string root, anonDir, userDir;
    int port = 0;

  private:
    pid_t m_pid = 0;
};

// A port on 127.0.0.1 that nothing listens on: bound for a moment, then closed.
inline int RefusingPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// A port on 127.0.0.1 that accepts connections and never says a word; closed with the object.
class SilentPort {
  public:
    SilentPort() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(m_fd, 4) == 0 &&
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
    }
    ~SilentPort() { close(m_fd); }
    int port = 0;

  private:
    int m_fd = -1;
};

// A self-signed certificate for 127.0.0.1 and its key, in one PEM file; empty when openssl
// cannot make one.
inline std::string MakeSelfSignedPem(const std::string& dir) {
    const std::string key = dir + "/key.pem", cert = dir + "/cert.pem";
    std::string both = dir + "/server.pem";
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    WriteAll(both, ReadAll(key) + ReadAll(cert));
    return both;
}

}  // namespace ftp_test
