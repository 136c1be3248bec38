// Starting programs with exact arguments and working directory, no inherited descriptors and no
// zombies left.
#include "ProcessStart.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// Waits for one started program in the background so that its exit status is collected.
void ReapWhenDone(pid_t pid) {
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // No thread to spare: the program still runs; it is reaped when we end.
    }
}

// Starts the program; 0 and its pid, or the errno of the failed start.
int Spawn(const std::vector<std::string>& argv, const ProcessStartOptions& options, pid_t& pid) {
    if (argv.empty() || argv[0].empty()) return ENOENT;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    std::vector<std::string> extra = options.extraEnvironment;
    std::vector<char*> env;
    for (char** e = environ; e && *e; ++e) {
        bool replaced = false;
        for (const std::string& entry : extra) {
            const std::size_t eq = entry.find('=');
            if (eq != std::string::npos && std::strncmp(*e, entry.c_str(), eq + 1) == 0)
                replaced = true;
        }
        if (!replaced) env.push_back(*e);
    }
    for (std::string& entry : extra) env.push_back(entry.data());
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int movedFd = -1;
    if (options.passFd >= 0) {
        int fd = options.passFd;
        // dup2 onto itself would keep the close-on-exec flag; move it out of the way first.
        if (fd == options.inheritedFd) {
            movedFd = fcntl(fd, F_DUPFD_CLOEXEC, options.inheritedFd + 1);
            fd = movedFd;
        }
        if (fd >= 0) posix_spawn_file_actions_adddup2(&actions, fd, options.inheritedFd);
    }
    int movedMoreFd = -1;
    if (options.moreFd >= 0) {
        // Out of the way of both numbers the program gets, and with the close-on-exec flag
        // that dup2 then clears on the program's copy.
        movedMoreFd = fcntl(options.moreFd, F_DUPFD_CLOEXEC, options.moreInheritedFd + 1);
        if (movedMoreFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, movedMoreFd, options.moreInheritedFd);
    }
    // Nothing else of ours reaches the program, whether or not it was opened close-on-exec
    // (another thread may be opening files at this very moment).
    int firstClosed = options.passFd >= 0 ? options.inheritedFd + 1 : 3;
    if (options.moreFd >= 0) firstClosed = std::max(firstClosed, options.moreInheritedFd + 1);
    posix_spawn_file_actions_addclosefrom_np(&actions, firstClosed);
    if (!options.workDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workDir.c_str());

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with default signal handling, whatever this program set for itself.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // glibc reports a failed exec (missing file, no execute right, bad format) as the result.
    const int error = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), env.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (movedFd >= 0) close(movedFd);
    if (movedMoreFd >= 0) close(movedMoreFd);
    return error;
}

}  // namespace

ProcessStartResult StartDetachedWith(const std::vector<std::string>& argv,
                                     const ProcessStartOptions& options) {
    ProcessStartResult result;
    pid_t pid = 0;
    result.error = Spawn(argv, options, pid);
    if (result.error != 0) return result;
    ReapWhenDone(pid);
    result.started = true;
    return result;
}

ProcessStartResult RunToEnd(const std::vector<std::string>& argv, int& exitCode) {
    ProcessStartResult result;
    exitCode = -1;
    pid_t pid = 0;
    result.error = Spawn(argv, ProcessStartOptions{}, pid);
    if (result.error != 0) return result;
    result.started = true;
    int status = 0;
    pid_t done;
    while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (done == pid && WIFEXITED(status)) exitCode = WEXITSTATUS(status);
    return result;
}

ProcessStartResult RunToEndUnless(const std::vector<std::string>& argv, int stopFd, int& exitCode,
                                  bool& stopped) {
    ProcessStartResult result;
    exitCode = -1;
    stopped = false;
    pid_t pid = 0;
    result.error = Spawn(argv, ProcessStartOptions{}, pid);
    if (result.error != 0) return result;
    result.started = true;
    // The process's descriptor becomes readable when it ends; without one, a look every 100 ms.
    const int processFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    int status = 0;
    pid_t done = 0;
    while (done == 0) {
        pollfd fds[2] = {{stopFd, POLLIN, 0}, {processFd, POLLIN, 0}};
        if (poll(fds, 2, processFd >= 0 ? -1 : 100) < 0 && errno != EINTR) break;
        if ((fds[0].revents & (POLLIN | POLLHUP)) != 0) {
            stopped = true;
            break;
        }
        done = waitpid(pid, &status, WNOHANG);
        if (done < 0 && errno == EINTR) done = 0;
    }
    if (done == 0) {
        kill(pid, SIGTERM);
        for (int tries = 0; tries < 20 && done == 0; ++tries) {
            done = waitpid(pid, &status, WNOHANG);
            if (done == 0) usleep(100 * 1000);
        }
        if (done == 0) kill(pid, SIGKILL);
        while (done == 0 || (done < 0 && errno == EINTR)) done = waitpid(pid, &status, 0);
    }
    if (processFd >= 0) close(processFd);
    if (!stopped && done == pid && WIFEXITED(status)) exitCode = WEXITSTATUS(status);
    return result;
}

ProcessStartResult StartDetached(const std::vector<std::string>& argv, const std::string& workDir) {
    ProcessStartOptions options;
    options.workDir = workDir;
    return StartDetachedWith(argv, options);
}

std::string StartFailureText(int error) {
    char buffer[256];
    // The GNU form returns the text, which may or may not be in the buffer.
    const char* reason = strerror_r(error, buffer, sizeof buffer);
    return std::string("Error = ") + ": " + reason + "\n";
}

std::string StartFailureText(int error, const std::string& path) {
    return "Error = " + path + StartFailureText(error).substr(8);  // after "Error = "
}

}  // namespace platform
