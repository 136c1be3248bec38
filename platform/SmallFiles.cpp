// Reading and replacing small files whole, and making temporary ones (SmallFiles.h), with
// open, fstat, mkostemp, write, fsync and rename.
#include "SmallFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace platform {

bool ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& text) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait here; this way the S_ISREG
    // check gets to refuse it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<std::size_t>(info.st_size) <= maxBytes;
    text.clear();
    char buffer[65536];
    while (ok) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        // The file can grow after fstat, so the bound is checked again before each append: with
        // maxBytes 100, a file grown from 90 to 120 bytes is refused, not cut.
        if (got < 0 || text.size() + static_cast<std::size_t>(got) > maxBytes)
            ok = false;
        else
            text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    if (!ok) text.clear();
    return ok;
}

std::string ReplaceSmallFile(const std::string& path, const std::string& bytes,
                             const std::string& tempName) {
    const std::string dir = std::filesystem::path(path).parent_path().string();
    struct stat old {};
    // lstat looks at a link itself, so replacing a link gives 0600, not its target's mode; a
    // regular file with 0444 becomes 0644.
    const mode_t mode = lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)
                            ? ((old.st_mode & 07777) | 0600)
                            : 0600;
    std::string temp = dir + "/" + tempName;
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return dir + ": " + std::strerror(errno);
    auto fail = [&](int error) {
        unlink(temp.c_str());
        return path + ": " + std::strerror(error);
    };
    std::size_t written = 0;
    bool ok = fchmod(fd, mode) == 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so that a crash does not leave the name on a file whose bytes
    // never reached the disk.
    ok = ok && fsync(fd) == 0;
    // Kept now because close can change errno.
    const int error = errno;
    if (close(fd) != 0 && ok) return fail(errno);
    if (!ok) return fail(error);
    if (rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
    // Flushing the directory makes the rename itself durable; the new file is already in place, so
    // a failure here is not reported.
    if (const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return {};
}

std::string MakeTemporaryFile(const std::string& pattern, int suffixLength) {
    std::string path = pattern;
    // The six X stand just before the suffix: "aXXXXXX.txt" needs suffixLength 4.
    const int fd = mkstemps(path.data(), suffixLength);
    if (fd < 0) return {};
    close(fd);
    return path;
}

}  // namespace platform
