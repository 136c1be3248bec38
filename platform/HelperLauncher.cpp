#include "HelperLauncher.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>

#include "CommandLine.h"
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

bool WriteParameterFile(const HelperParameterFile& file, int& error) {
    const std::string text = ParameterFileText(file.lines);
    // Private to the user, as the store is: a URL, a proxy or a command line may hold a login.
    // A file an older run left readable by others is made private before it is rewritten.
    const int fd = open(file.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || fchmod(fd, 0600) != 0) {
        error = errno;
        if (fd >= 0) close(fd);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0) {
        error = errno;
        return false;
    }
    return true;
}

// Where the helper records its runs: the first class-path entry, and the class name.
void RecordFailure(const std::vector<std::string>& args, const std::string& result) {
    if (args.size() < 4 || args[1] != "-cp") return;
    const std::string& classPath = args[2];
    AppendRunsLog(classPath.substr(0, classPath.find(';')), args[3], result);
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

std::string LaunchHelper(const std::string& runtimePath, const std::string& argumentString,
                         const HelperParameterFile* parameterFile, const std::string& taskTitle) {
    std::vector<std::string> args = SplitCommandLine(argumentString);
    args.insert(args.begin(), ResolveHelperProgram(runtimePath));

    std::lock_guard lock(g_launchMutex);
    ProcessStartOptions options;
    // Always set, so that a title in our own environment never stands in for an empty one.
    options.extraEnvironment.push_back(std::string(kHelperTaskTitleVariable) + "=" + taskTitle);
    int readEnd = -1;
    if (parameterFile) {
        WaitUntilRead(parameterFile->path);
        int error = 0;
        if (!WriteParameterFile(*parameterFile, error)) {
            // "Error = : reason", with the file named between the two.
            const std::string result =
                "Error = " + FileName(parameterFile->path) + StartFailureText(error).substr(8);
            RecordFailure(args, result);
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
    const ProcessStartResult started = StartDetachedWith(args, options);
    if (options.passFd >= 0) close(options.passFd);
    if (!started.started) {
        if (readEnd >= 0) close(readEnd);
        const std::string result = StartFailureText(started.error);
        RecordFailure(args, result);
        return result;
    }
    if (readEnd >= 0) PendingReaders()[parameterFile->path] = readEnd;
    return "None";
}

}  // namespace platform
