// Debian's vsftpd for the tests, as most FTP servers run: 127.0.0.1, a free port, anonymous
// logins to a fresh writable directory, run as the user who starts it (no root needed, no
// chroot), with active mode refused (port_enable=NO) or explicit TLS (a certificate the test
// makes) when asked. Started by the constructor, stopped by the destructor.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "FtpTestServer.h"

namespace ftp_test {

// Writes a vsftpd configuration into a fresh temporary directory, runs the daemon on it as a child
// process and removes both at the end. The options only choose lines of that configuration. The
// constructor picks a port, starts the server and keeps the port once a connection to it succeeds;
// otherwise it stops the child and tries another. Until then port is 0, so callers ask Running()
// before they use Port().
struct VsftpdOptions {
    bool activeRefused = false;  // PORT and EPRT refused, as by a server that cannot connect back
    // A certFile that is not empty turns TLS on, and keyFile is then written out as well, so the
    // two are set together.
    std::string certFile, keyFile;  // explicit TLS, required for logins and data
};

class VsftpdTestServer {
  public:
    explicit VsftpdTestServer(const VsftpdOptions& options = {}) {
        root = MakeTempDir("vsftpd");
        anonDir = root + "/anon";
        std::filesystem::create_directories(anonDir);
        // RefusingPort releases its port before returning, so another process can take it before
        // vsftpd binds it; hence up to five attempts, each with a new candidate.
        for (int attempt = 0; attempt < 5 && port == 0; ++attempt) {
            const int candidate = RefusingPort();
            WriteAll(root + "/vsftpd.conf", Config(options, candidate));
            char* argv[] = {const_cast<char*>(kVsftpd), root.data(), nullptr};
            const std::string conf = root + "/vsftpd.conf";
            // The configuration path is vsftpd's argument; conf lives until the end of this pass,
            // so the pointer holds during the spawn.
            argv[1] = const_cast<char*>(conf.c_str());
            if (posix_spawn(&m_pid, kVsftpd, nullptr, nullptr, argv, environ) != 0) {
                // A failed spawn is not retried; with 0 here, Stop has no process to signal.
                m_pid = 0;
                return;
            }
            if (WaitForListen(candidate)) {
                port = candidate;
            } else {
                Stop();
            }
        }
    }
    ~VsftpdTestServer() {
        // The server has to be gone before its directory is deleted.
        Stop();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // A copy would stop the same process and delete the same directory a second time.
    VsftpdTestServer(const VsftpdTestServer&) = delete;
    VsftpdTestServer& operator=(const VsftpdTestServer&) = delete;

    static bool Installed() { return access(kVsftpd, X_OK) == 0; }
    bool Running() const { return m_pid > 0 && port > 0; }
    std::string Port() const { return std::to_string(port); }

    std::string root, anonDir;
    int port = 0;

  private:
    static constexpr const char* kVsftpd = "/usr/sbin/vsftpd";

    std::string Config(const VsftpdOptions& options, int listenPort) const {
        // background=NO keeps the listener in the spawned process, so m_pid is the one to signal.
        std::string conf =
            "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nbackground=NO\n"
            "run_as_launching_user=YES\nseccomp_sandbox=NO\n"
            "anonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\n"
            "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
            "anon_other_write_enable=YES\nanon_world_readable_only=NO\nanon_umask=022\n"
            "pasv_enable=YES\npasv_address=127.0.0.1\nconnect_from_port_20=NO\n"
            "xferlog_enable=NO\nsyslog_enable=NO\n";
        conf += "listen_port=" + std::to_string(listenPort) + "\n";
        conf += "anon_root=" + anonDir + "\n";
        conf += "vsftpd_log_file=" + root + "/vsftpd.log\n";
        conf += options.activeRefused ? "port_enable=NO\n" : "port_enable=YES\n";
        if (!options.certFile.empty()) {
            conf +=
                "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=YES\n"
                "force_anon_data_ssl=YES\nssl_sslv2=NO\nssl_sslv3=NO\nssl_tlsv1=YES\n";
            conf += "rsa_cert_file=" + options.certFile + "\n";
            conf += "rsa_private_key_file=" + options.keyFile + "\n";
        }
        return conf;
    }

    // Tries to connect up to 100 times with 50 ms between tries, so it gives up after about five
    // seconds.
    bool WaitForListen(int candidate) const {
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            // With WNOHANG this returns 0 while the child runs and its pid once it has exited.
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) return false;  // it gave up
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(candidate));
            const bool up = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            close(fd);
            if (up) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void Stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        // Makes a second call do nothing, as when the destructor follows a failed last attempt.
        m_pid = 0;
    }

    pid_t m_pid = 0;
};

}  // namespace ftp_test
