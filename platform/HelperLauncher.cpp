// Starting the helper runtime for a run: its command line, its parameter file, and the pipes it
// reports on.
#include "HelperLauncher.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>

#include "CommandLine.h"
#include "HelperReport.h"
#include "ProcessStart.h"
#include "RunsLog.h"

namespace platform {

namespace {

std::mutex g_launchMutex;
// Per parameter file: the read end of the pipe whose other end the last helper started on it
// holds.
std::map<std::string, int>& PendingReaders() {
    static std::map<std::string, int> readers;
    return readers;
}

// Waits until the helper started on `path` has read it (it closed its end, or it ended), or
// until the time-out; then forgets it.
void WaitUntilRead(const std::string& path) {
    auto& readers = PendingReaders();
    auto it = readers.find(path);
    if (it == readers.end()) return;
    const int fd = it->second;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kParameterReadTimeoutMs);
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        const int n = poll(&p, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        char c;
        const ssize_t got = read(fd, &c, 1);
        if (got <= 0 || c == '1') break;
    }
    close(fd);
    readers.erase(it);
}

std::string FileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SystemReason(int error) { return StartFailureText(error).substr(10); }

// Writes the file; false with the reason when it cannot.
bool WriteParameterFile(const HelperParameterFile& file, std::string& why) {
    const std::string text = ParameterFileText(file.lines);
    auto fail = [&](int error) {
        why = SystemReason(error);
        if (!why.empty() && why.back() == '\n') why.pop_back();
        return false;
    };
    // Private to the user, as the store is: a URL, a proxy or a command line may hold a login.
    // A file an older run left readable by others is made private before it is rewritten.
    // Never written through a link, nor into a FIFO or a device put in its place: opened
    // without following a link, without blocking, and emptied only once it is known to be a
    // regular file.
    const int fd = open(file.path.c_str(),
                        O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        if (errno == ELOOP) {
            why = "it is a symbolic link, which is not written through";
            return false;
        }
        if (errno == ENXIO) {  // a FIFO that nobody reads
            why = "it is not a regular file";
            return false;
        }
        return fail(errno);
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        close(fd);
        return fail(error);
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        why = "it is not a regular file";
        return false;
    }
    if (fchmod(fd, 0600) != 0 || ftruncate(fd, 0) != 0) {
        const int error = errno;
        close(fd);
        return fail(error);
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            return fail(error);
        }
        done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0) return fail(errno);
    return true;
}

// Where the helper records its runs: the first class-path entry, and the task.
void RecordFailure(const std::vector<std::string>& args, const std::string& title,
                   const std::string& result) {
    if (args.size() < 4 || args[1] != "-cp") return;
    const std::string& classPath = args[2];
    AppendRunsLog(classPath.substr(0, classPath.find(';')),
                  RunsLogSource(HelperClassKind(args[3]), title), result);
}

}  // namespace

std::string HelperBaseDir(const std::string& workDir) {
    const std::size_t slash = workDir.rfind('/');
    return slash == std::string::npos ? workDir : workDir.substr(0, slash);
}

std::string HelperRuntimePath(const std::string& baseDir) { return baseDir + "/jre/bin/jrew"; }

std::string HelperProgramsDir(const std::string& baseDir) { return baseDir + "/Programs"; }

std::string HelperArgumentString(std::string_view classPath, std::string_view className,
                                 std::string_view classArgs) {
    std::string text = "-cp ";
    text += classPath;
    text += ' ';
    text += className;
    text += ' ';
    text += classArgs;
    return text;
}

std::string ParameterFileText(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

std::string HelperBesideExecutable() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "vantrell-helper";
    std::string path(self, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return path.substr(0, slash + 1) + "vantrell-helper";
}

std::string ResolveHelperProgram(const std::string& runtimePath) {
    struct stat info {};
    if (!runtimePath.empty() && stat(runtimePath.c_str(), &info) == 0) return runtimePath;
    return HelperBesideExecutable();
}

std::string HelperClassKind(std::string_view className) {
    static const std::pair<std::string_view, const char*> kinds[] = {
        {"www", "WWW"},      {"MMail", "Email"},     {"Program", "Executable"},
        {"Alarm", "Alarms"}, {"Message", "Message"},
    };
    for (const auto& [name, kind] : kinds)
        if (name == className) return kind;
    return std::string(className);
}

namespace {
std::atomic<bool> g_readerNotifies{false};
}  // namespace

void SetHelperReportReaderNotifies(bool notifies) { g_readerNotifies = notifies; }
bool HelperReportReaderNotifies() { return g_readerNotifies; }

std::string LaunchHelper(const std::string& runtimePath, const std::string& argumentString,
                         const HelperParameterFile* parameterFile, const std::string& taskTitle,
                         int* reportFd) {
    if (reportFd) *reportFd = -1;
    std::vector<std::string> args = SplitCommandLine(argumentString);
    args.insert(args.begin(), ResolveHelperProgram(runtimePath));

    std::lock_guard lock(g_launchMutex);
    ProcessStartOptions options;
    // Always set, so that a title in our own environment never stands in for an empty one.
    options.extraEnvironment.push_back(std::string(kHelperTaskTitleVariable) + "=" + taskTitle);
    options.extraEnvironment.push_back(std::string(kHelperReaderNotifiesVariable) + "=" +
                                       (reportFd && g_readerNotifies ? "1" : ""));
    int readEnd = -1;
    if (parameterFile) {
        WaitUntilRead(parameterFile->path);
        std::string why;
        if (!WriteParameterFile(*parameterFile, why)) {
            // "Error = : reason", with the file named between the two.
            std::string result = "Error = " + FileName(parameterFile->path) + ": " + why + "\n";
            RecordFailure(args, taskTitle, result);
            return result;
        }
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) == 0) {
            readEnd = ends[0];
            options.passFd = ends[1];
            options.inheritedFd = kHelperReadyFd;
            options.extraEnvironment.push_back(std::string(kHelperReadyFdVariable) + "=" +
                                               std::to_string(kHelperReadyFd));
        }
    }
    int reportEnds[2] = {-1, -1};
    if (reportFd && pipe2(reportEnds, O_CLOEXEC) == 0) {
        fcntl(reportEnds[0], F_SETFL, O_NONBLOCK);
        options.moreFd = reportEnds[1];
        options.moreInheritedFd = kHelperReportFd;
        options.extraEnvironment.push_back(std::string(kHelperReportFdVariable) + "=" +
                                           std::to_string(kHelperReportFd));
    }
    const ProcessStartResult started = StartDetachedWith(args, options);
    if (options.passFd >= 0) close(options.passFd);
    if (options.moreFd >= 0) close(options.moreFd);
    if (!started.started) {
        if (readEnd >= 0) close(readEnd);
        if (reportEnds[0] >= 0) close(reportEnds[0]);
        std::string result = StartFailureText(started.error, args[0]);
        RecordFailure(args, taskTitle, result);
        return result;
    }
    if (readEnd >= 0) PendingReaders()[parameterFile->path] = readEnd;
    if (reportFd) *reportFd = reportEnds[0];
    return "None";
}

}  // namespace platform
