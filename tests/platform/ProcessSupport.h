// Running a piece of a test in a child process, as another user when the tests run as root
// (root passes every permission check, so read-only files and directories mean nothing to it).
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

inline constexpr uid_t kUnprivilegedId = 65534;  // "nobody" on Debian

// Runs `body` in a child, unprivileged when this process is root; true when it returned true.
inline bool RunInChild(const std::function<bool()>& body, bool unprivileged = true) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0 ||
             setuid(kUnprivilegedId) != 0))
            _exit(3);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A child that runs `body` and then waits until it is ended; Wait() gives body's result.
class WaitingChild {
  public:
    explicit WaitingChild(const std::function<bool()>& body, bool unprivileged = false) {
        int fds[2];
        if (pipe(fds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            if (unprivileged && geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0 ||
                 setuid(kUnprivilegedId) != 0))
                _exit(3);
            const char result = body() ? '1' : '0';
            if (write(fds[1], &result, 1) != 1) _exit(4);
            for (;;) pause();
        }
        close(fds[1]);
        char result = '0';
        m_ok = m_pid > 0 && read(fds[0], &result, 1) == 1 && result == '1';
        close(fds[0]);
    }
    ~WaitingChild() { End(); }
    bool Ok() const { return m_ok; }
    void End() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

  private:
    pid_t m_pid = -1;
    bool m_ok = false;
};
