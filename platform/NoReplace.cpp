// Naming a complete file without replacing one of that name: the no-replace rename, a hard link, or
// an exclusive copy.
#include "NoReplace.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "PathRules.h"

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

bool CreateNoReplace(const std::string& target, unsigned mode,
                     const std::function<bool(int)>& write) {
    const std::string dir = DirectoryOf(target);
    const mode_t bits = static_cast<mode_t>(mode & 07777);
    const int anonymous = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, bits);
    if (anonymous >= 0) {
        bool ok = write(anonymous) && fchmod(anonymous, bits) == 0 && fsync(anonymous) == 0;
        if (ok) {
            const std::string self = "/proc/self/fd/" + std::to_string(anonymous);
            ok = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
        }
        const int saved = errno;
        close(anonymous);
        if (ok) return true;
        errno = saved;
        if (saved == EEXIST) return false;
        // Anonymous files that cannot be given a name here: the named way below.
    }
    std::string temp = target + ".tmp-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = write(fd) && fchmod(fd, bits) == 0 && fsync(fd) == 0;
    int saved = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok) {
        ok = PlaceNoReplace(temp, target);
        saved = errno;
    }
    unlink(temp.c_str());
    errno = saved;
    return ok;
}

}  // namespace platform
