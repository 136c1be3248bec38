#include "FileCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

bool CopyContents(int from, int to) {
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = read(from, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(to, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += w;
        }
    }
}

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool CopyFile(const std::string& source, const std::string& target, bool failIfExists) {
    int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    struct stat st {};
    if (fstat(from, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (errno == 0) errno = EISDIR;
        close(from);
        return false;
    }
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0) {
        if (failIfExists || S_ISDIR(existing.st_mode)) {
            errno = S_ISDIR(existing.st_mode) ? EISDIR : EEXIST;
            close(from);
            return false;
        }
    }
    // The new contents go to a temporary file beside the target first, so a failed copy never
    // leaves a half-written target behind.
    std::string temp = DirectoryOf(target) + "/.vantrell-copy-XXXXXX";
    int to = mkstemp(temp.data());
    if (to < 0) {
        close(from);
        return false;
    }
    bool ok = CopyContents(from, to) && fchmod(to, st.st_mode & 07777) == 0;
    if (ok) {
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(to, times);  // the copy keeps the source's modification time
        ok = fsync(to) == 0;
    }
    int saved = errno;
    close(from);
    if (close(to) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok) {
        // link() refuses an existing target; rename() replaces it in one step.
        ok = failIfExists ? link(temp.c_str(), target.c_str()) == 0
                          : rename(temp.c_str(), target.c_str()) == 0;
        saved = errno;
    }
    unlink(temp.c_str());
    errno = saved;
    return ok;
}

bool MoveFile(const std::string& source, const std::string& target) {
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the no-replace flag: check first, then move.
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(source.c_str(), target.c_str()) == 0;
}

bool DeleteFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool CreateOrEmptyFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "w+");
    if (!file) return false;
    return std::fclose(file) == 0;
}

bool CreateDirectory(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

}  // namespace platform
