// Appending the helpers' lines to runs.log, whole and private, and keeping it to its newest lines.
#include "RunsLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

namespace platform {

namespace {

// The most that trimming reads from the end: the kept lines at their longest.
constexpr off_t kMaxTailBytes =
    static_cast<off_t>(kRunsLogMaxLines) * static_cast<off_t>(kRunsLogMaxLineBytes + 64);
constexpr std::size_t kChunk = 64 * 1024;

std::string Reason(int error) {
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);
}

const char* FileKind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

bool WriteAllAt(int fd, const char* data, std::size_t size, off_t at) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAllAt(int fd, char* data, std::size_t size, off_t at) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, data + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// One line of the record: a line break inside the outcome (an error text ends with one) would
// start a line of its own.
std::string OneLine(std::string_view text) {
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

// At most kRunsLogMaxLineBytes, cut before a UTF-8 continuation byte.
std::string Capped(std::string line) {
    if (line.size() <= kRunsLogMaxLineBytes) return line;
    std::size_t cut = kRunsLogMaxLineBytes - 3;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    line.resize(cut);
    return line + "...";
}

std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The lock keeps helpers that finish together from interleaving or cutting each other's lines;
// a writer that holds it for good (a stopped process) delays a run by kRunsLogLockWaitMs only.
bool LockWithin(int fd, int waitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Where the newest kRunsLogMaxLines whole lines of the first `size` bytes begin: 0 when the
// file holds no more; past a line cut off by the bounded read otherwise.
off_t KeptStart(int fd, off_t size) {
    std::string chunk;
    off_t pos = size;
    std::size_t lineEnds = 0;
    off_t firstLineEnd = -1;  // the earliest line end seen, as an offset
    while (pos > 0 && size - pos < kMaxTailBytes) {
        const off_t n =
            std::min<off_t>({static_cast<off_t>(kChunk), pos, kMaxTailBytes - (size - pos)});
        pos -= n;
        chunk.resize(static_cast<std::size_t>(n));
        if (!ReadAllAt(fd, chunk.data(), chunk.size(), pos)) return 0;
        for (std::size_t i = chunk.size(); i-- > 0;) {
            if (chunk[i] != '\n') continue;
            // The file's last byte ends the newest line; the one more line end found before
            // the kept lines ends the first line that goes.
            if (++lineEnds > kRunsLogMaxLines) return pos + static_cast<off_t>(i) + 1;
            firstLineEnd = pos + static_cast<off_t>(i);
        }
    }
    if (pos == 0) return 0;
    // The bound was reached first: what comes before the earliest line end read is a line cut
    // off, or one too long to keep.
    return firstLineEnd < 0 ? size : firstLineEnd + 1;
}

// Puts bytes [from, size) of the file in its place as a new file. Writers that wait for the lock
// of the old file find the new one when they have it.
void KeepFrom(int fd, const std::string& path, off_t from, off_t size) {
    std::string kept(static_cast<std::size_t>(size - from), '\0');
    if (!kept.empty() && !ReadAllAt(fd, kept.data(), kept.size(), from)) return;
    std::string temp = path + ".XXXXXX";
    const int out = mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) return;
    const bool ok = fchmod(out, 0600) == 0 && WriteAllAt(out, kept.data(), kept.size(), 0) &&
                    fdatasync(out) == 0;
    if (close(out) != 0 || !ok || rename(temp.c_str(), path.c_str()) != 0) unlink(temp.c_str());
}

}  // namespace

std::string RunsLogSource(std::string_view kind, std::string_view title) {
    std::string source(kind);
    source += " Task";
    if (!title.empty()) {
        source += " '";
        source += title;
        source += "'";
    }
    return source;
}

std::string AppendRunsLog(const std::string& programsDir, std::string_view source,
                          std::string_view outcome) {
    try {
        const std::string path = programsDir + "/runs.log";
        const std::string line =
            Capped(Now() + " " + OneLine(source) + ": " + OneLine(outcome)) + "\n";
        for (int attempt = 0; attempt < 5; ++attempt) {
            // Non-blocking, so that a FIFO in its place cannot hold the open.
            const int fd =
                open(path.c_str(),
                     O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
            if (fd < 0) {
                if (errno == ELOOP) return path + ": it is a symbolic link; not written";
                return path + ": " + Reason(errno);
            }
            struct stat info {};
            if (fstat(fd, &info) != 0) {
                const int error = errno;
                close(fd);
                return path + ": " + Reason(error);
            }
            if (!S_ISREG(info.st_mode)) {
                close(fd);
                return path + ": it is " + FileKind(info.st_mode) +
                       ", not a regular file; not written";
            }
            if (!LockWithin(fd, kRunsLogLockWaitMs)) {
                close(fd);
                return path + ": another writer holds it; not written";
            }
            // A writer that trimmed while this one waited put a new file in place.
            struct stat named {};
            if (lstat(path.c_str(), &named) != 0 || named.st_ino != info.st_ino ||
                named.st_dev != info.st_dev) {
                close(fd);
                continue;
            }
            if (fstat(fd, &info) != 0) {
                close(fd);
                return path + ": " + Reason(errno);
            }
            // A file an older version left readable by others becomes private.
            if ((info.st_mode & 077) != 0) (void)fchmod(fd, info.st_mode & 0700);
            const off_t size = info.st_size;
            std::string text = line;
            // A last line without its end (a writer that was killed) ends before this one.
            char last = '\n';
            if (size > 0 && ReadAllAt(fd, &last, 1, size - 1) && last != '\n')
                text.insert(0, 1, '\n');
            if (!WriteAllAt(fd, text.data(), text.size(), size)) {
                const int error = errno;
                close(fd);
                return path + ": " + Reason(error);
            }
            const off_t end = size + static_cast<off_t>(text.size());
            if (const off_t from = KeptStart(fd, end); from > 0) KeepFrom(fd, path, from, end);
            close(fd);  // also releases the lock
            return {};
        }
        return path + ": it kept being replaced; not written";
    } catch (...) {
        return "runs.log: not written";
    }
}

}  // namespace platform
