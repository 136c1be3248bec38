#include "NoReplace.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Errors of renameat2 that say the flag is not known here, not that the rename is wrong.
bool NoReplaceFlagUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP;
}

// The last way: create the name exclusively and copy the bytes into it.
bool CopyIntoNewFile(const std::string& complete, const std::string& target) {
    const int from = open(complete.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    struct stat st {};
    if (fstat(from, &st) != 0) {
        const int saved = errno;
        close(from);
        errno = saved;
        return false;
    }
    const int to = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                        st.st_mode & 07777);
    if (to < 0) {
        const int saved = errno;
        close(from);
        errno = saved;
        return false;
    }
    bool ok = CopyDescriptor(from, to) && fchmod(to, st.st_mode & 07777) == 0;
    if (ok) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(to, times);
        ok = fsync(to) == 0;
    }
    int saved = errno;
    if (close(to) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    close(from);
    if (!ok) unlink(target.c_str());  // never leave a half-written file under the name
    errno = saved;
    return ok;
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool CopyDescriptor(int from, int to) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(to, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += w;
        }
    }
}

bool PlaceNoReplace(const std::string& complete, const std::string& target) {
    // link() refuses an existing name in one step.
    if (link(complete.c_str(), target.c_str()) == 0) return true;
    if (errno == EEXIST) return false;
    // No hard links here (vfat, some network and FUSE mounts): a rename that refuses to replace.
    if (renameat2(AT_FDCWD, complete.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST || !NoReplaceFlagUnsupported(errno)) return false;
    return CopyIntoNewFile(complete, target);
}

}  // namespace platform
