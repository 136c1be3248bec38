// The files of the alarms that sound now, and stopping them (see PlayingAlarms.h).
#include "PlayingAlarms.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "UserRuntimeDir.h"

namespace platform {

namespace {

constexpr const char* kHelperName = "vantrell-helper";

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A pid from a file name of digits only; 0 when it is none.
int PidOfName(const char* name) {
    long pid = 0;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9' || pid > 10'000'000) return 0;
        pid = pid * 10 + (*c - '0');
    }
    return static_cast<int>(pid);
}

std::string FileOf(const std::string& directory, int pid) {
    return directory + "/" + std::to_string(pid);
}

// The directory when it is one of this user's, not a link (it is made when missing).
bool OwnDirectory(const std::string& directory, std::string& why) {
    if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        why = directory + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid()) {
        why = directory + ": not a directory of this user";
        return false;
    }
    return true;
}

// A descriptor that keeps naming this very process, so that a pid taken by another process in
// the meantime is never signalled; -1 when the kernel has none (then kill is the fallback) or
// the process has gone (errno ESRCH).
int OpenProcess(int pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

bool SignalProcess(int processFd, int pid) {
#ifdef SYS_pidfd_send_signal
    if (processFd >= 0) return syscall(SYS_pidfd_send_signal, processFd, SIGTERM, nullptr, 0) == 0;
#endif
    (void)processFd;
    return kill(pid, SIGTERM) == 0;
}

}  // namespace

std::string PlayingAlarmsDirectory(std::string* why) {
    std::string reason;
    const std::string runtime = UserRuntimeDirectory(&reason);
    if (!runtime.empty() && OwnDirectory(runtime + "/alarms", reason)) return runtime + "/alarms";
    if (why) *why = reason;
    return {};
}

std::string RegisterPlayingAlarm(const std::string& programsDir, std::string* why) {
    std::string reason;
    const std::string directory = PlayingAlarmsDirectory(&reason);
    if (!directory.empty()) {
        std::string path = FileOf(directory, static_cast<int>(getpid()));
        const std::string part = path + ".part";
        // Written whole under another name first: a reader never sees half of it.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << programsDir << '\n';
        out.close();
        if (out && std::rename(part.c_str(), path.c_str()) == 0) return path;
        reason = path + ": " + std::strerror(errno);
        unlink(part.c_str());
    }
    if (why) *why = reason;
    return {};
}

void UnregisterPlayingAlarm(const std::string& path) {
    if (!path.empty()) unlink(path.c_str());
}

bool IsAlarmHelperFor(int pid, const std::string& programsDir) {
    if (pid <= 0) return false;
    const std::string proc = "/proc/" + std::to_string(pid);
    struct stat info {};
    if (stat(proc.c_str(), &info) != 0 || info.st_uid != geteuid()) return false;

    char target[4096];
    const ssize_t length = readlink((proc + "/exe").c_str(), target, sizeof target - 1);
    if (length <= 0) return false;
    std::string exe(target, static_cast<std::size_t>(length));
    // A helper that was replaced by an update while it played still counts.
    if (exe.ends_with(" (deleted)")) exe.resize(exe.size() - std::strlen(" (deleted)"));
    if (exe.substr(exe.rfind('/') + 1) != kHelperName) return false;

    const std::string cmdline = ReadWhole(proc + "/cmdline");
    std::vector<std::string> argv;
    for (std::size_t start = 0; start < cmdline.size();) {
        const std::size_t end = cmdline.find('\0', start);
        argv.push_back(cmdline.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (argv.size() < 4 || argv[1] != "-cp" || argv[3] != "Alarm") return false;
    return argv[2].substr(0, argv[2].find(';')) == programsDir;
}

std::vector<int> PlayingAlarmsFor(const std::string& programsDir) {
    std::vector<int> pids;
    const std::string directory = PlayingAlarmsDirectory();
    if (directory.empty()) return pids;
    DIR* dir = opendir(directory.c_str());
    if (!dir) return pids;
    while (const dirent* entry = readdir(dir)) {
        const int pid = PidOfName(entry->d_name);
        if (pid == 0) continue;
        const std::string path = FileOf(directory, pid);
        std::string registered = ReadWhole(path);
        if (!registered.empty() && registered.back() == '\n') registered.pop_back();
        if (registered != programsDir) continue;  // an alarm of another installation
        if (IsAlarmHelperFor(pid, programsDir))
            pids.push_back(pid);
        else
            unlink(path.c_str());  // left by a helper that was killed outright
    }
    closedir(dir);
    return pids;
}

int StopPlayingAlarms(const std::string& programsDir) {
    int asked = 0;
    for (const int pid : PlayingAlarmsFor(programsDir)) {
        const int processFd = OpenProcess(pid);
        if (processFd < 0 && errno != ENOSYS) continue;  // gone since it was listed
        // Checked again through the descriptor's process: the pid is still that helper.
        if (IsAlarmHelperFor(pid, programsDir) && SignalProcess(processFd, pid)) ++asked;
        if (processFd >= 0) close(processFd);
    }
    return asked;
}

}  // namespace platform
