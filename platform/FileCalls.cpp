// The archive tasks' file calls on POSIX: copies that never leave a partial target, moves, deletes
// and creations.
#include "FileCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "NoReplace.h"
#include "PathRules.h"

namespace platform {

namespace {

// The errno for a path that is neither a regular file nor a directory (a FIFO, a device, a
// socket): such a file is never opened for a copy, since opening one can block for good.
constexpr int kNotARegularFile = ENOTSUP;

int KindError(mode_t mode) { return S_ISDIR(mode) ? EISDIR : kNotARegularFile; }

bool Fail(int error) {
    errno = error;
    return false;
}

bool CloseKeepingErrno(int fd) {
    const int saved = errno;
    close(fd);
    errno = saved;
    return false;
}

// The file a write to `path` lands in: symbolic links at the end of the path are followed, as
// cp does. A link that leads nowhere is not written through (ENOENT), nor a loop (ELOOP).
bool FinalTarget(const std::string& path, std::string& final, bool& existed) {
    final = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (lstat(final.c_str(), &st) != 0) {
            if (errno != ENOENT || hops > 0) return false;
            existed = false;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            existed = true;
            return true;
        }
        if (hops >= 40) return Fail(ELOOP);
        char link[PATH_MAX];
        const ssize_t n = readlink(final.c_str(), link, sizeof link - 1);
        if (n < 0) return false;
        const std::string to(link, static_cast<std::size_t>(n));
        final = !to.empty() && to[0] == '/' ? to : DirectoryOf(final) + "/" + to;
    }
}

// A new file in `dir` for the copy's contents: an anonymous one where the file system has
// them, so that an interrupted copy leaves nothing behind; else a named one (`name`).
int NewTempFile(const std::string& dir, bool anonymous, std::string& name) {
    name.clear();
    if (anonymous) {
        const int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
    }
    name = dir + "/.vantrell-copy-XXXXXX";
    return mkostemp(name.data(), O_CLOEXEC);
}

// Gives the anonymous file `fd` the name `target`; fails with EEXIST when the name is taken.
bool LinkAnonymous(int fd, const std::string& target) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Puts the finished anonymous file `fd` at `target`, replacing what is there: it gets a
// passing name beside the target first, then is renamed over it.
bool PlaceAnonymousReplacing(int fd, const std::string& dir, const std::string& target) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = dir + "/.vantrell-copy-XXXXXX";
        // An unused name is picked and freed again; linkat below refuses it if it was taken since.
        const int reserved = mkostemp(name.data(), O_CLOEXEC);
        if (reserved < 0) return false;
        close(reserved);
        unlink(name.c_str());
        if (LinkAnonymous(fd, name)) {
            if (rename(name.c_str(), target.c_str()) == 0) return true;
            const int saved = errno;
            unlink(name.c_str());
            return Fail(saved);
        }
        if (errno != EEXIST) return false;
    }
    return Fail(EEXIST);
}

// One attempt at the copy's second half: the contents of `from` into a new file beside
// `target`, put in place without (failIfExists) or with replacing. `anonymous` asks for an
// anonymous temporary file; when placing one is not supported here, `retryNamed` is set.
bool WriteAndPlace(int from, const struct stat& st, const std::string& target, bool failIfExists,
                   bool anonymous, bool& retryNamed) {
    retryNamed = false;
    const std::string dir = DirectoryOf(target);
    std::string name;
    const int to = NewTempFile(dir, anonymous, name);
    if (to < 0) return false;
    bool ok = CopyDescriptor(from, to) && fchmod(to, st.st_mode & 07777) == 0;
    if (ok) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(to, times);  // the copy keeps the source's modification time
        ok = fsync(to) == 0;
    }
    if (!ok) {
        const int saved = errno;
        close(to);
        if (!name.empty()) unlink(name.c_str());
        return Fail(saved);
    }
    if (name.empty()) {
        // Anonymous: linked in place where the file system allows it.
        ok = failIfExists ? LinkAnonymous(to, target) : PlaceAnonymousReplacing(to, dir, target);
        const int saved = errno;
        close(to);
        if (!ok && saved != EEXIST) retryNamed = true;
        return ok || Fail(saved);
    }
    int saved = 0;
    if (close(to) != 0) {
        saved = errno;
        ok = false;
    } else {
        ok =
            failIfExists ? PlaceNoReplace(name, target) : rename(name.c_str(), target.c_str()) == 0;
        saved = errno;
    }
    unlink(name.c_str());
    return ok || Fail(saved);
}

// Makes the entries of directory `dir` last through a crash; false with errno set if it cannot.
bool SyncDirectory(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // A file system that cannot sync a directory at all keeps its entries as well as it can.
    const bool ok = fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    const int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

// Moves a regular file to another file system: a copy that never replaces the target, then
// the source is removed. When the source cannot be removed the copy is taken back.
bool MoveAcrossFileSystems(const std::string& source, const std::string& target) {
    struct stat st {};
    if (lstat(source.c_str(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) return Fail(EXDEV);  // a directory moves within one file system
    if (!CopyFile(source, target, true)) return false;
    // The two file systems write their changes out each on its own: the source goes only once
    // the copy's name is on disk, so that a crash cannot leave the file in neither place.
    if (!SyncDirectory(DirectoryOf(target))) {
        const int saved = errno;
        unlink(target.c_str());
        return Fail(saved);
    }
    if (unlink(source.c_str()) == 0) return true;
    const int saved = errno;
    unlink(target.c_str());
    return Fail(saved);
}

}  // namespace

bool CopyFile(const std::string& source, const std::string& target, bool failIfExists) {
    // A FIFO or a device is refused before it is opened: an open can wait for ever.
    struct stat st {};
    if (stat(source.c_str(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) return Fail(KindError(st.st_mode));
    const int from = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (from < 0) return false;
    if (fstat(from, &st) != 0) return CloseKeepingErrno(from);
    if (!S_ISREG(st.st_mode)) {
        close(from);
        return Fail(KindError(st.st_mode));
    }

    std::string final;
    bool existed = false;
    if (!FinalTarget(target, final, existed)) {
        // A link to nowhere: the name is taken all the same.
        if (failIfExists && errno == ENOENT) errno = EEXIST;
        return CloseKeepingErrno(from);
    }
    if (existed) {
        struct stat there {};
        if (stat(final.c_str(), &there) != 0) return CloseKeepingErrno(from);
        if (S_ISDIR(there.st_mode)) {
            close(from);
            return Fail(EISDIR);
        }
        if (failIfExists) {
            close(from);
            return Fail(EEXIST);
        }
        // A device or FIFO in the target's place is never replaced by a regular file.
        if (!S_ISREG(there.st_mode)) {
            close(from);
            return Fail(kNotARegularFile);
        }
    }

    // The new contents go to a temporary file beside the target first, so a failed copy never
    // leaves a half-written target behind.
    bool retryNamed = false;
    bool ok = WriteAndPlace(from, st, final, failIfExists, true, retryNamed);
    if (!ok && retryNamed && lseek(from, 0, SEEK_SET) == 0)
        ok = WriteAndPlace(from, st, final, failIfExists, false, retryNamed);
    const int saved = errno;
    close(from);
    errno = saved;
    return ok;
}

bool MoveFile(const std::string& source, const std::string& target) {
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EXDEV) return MoveAcrossFileSystems(source, target);
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // File systems without the no-replace flag: check first, then move.
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0) return Fail(EEXIST);
    if (rename(source.c_str(), target.c_str()) == 0) return true;
    if (errno == EXDEV) return MoveAcrossFileSystems(source, target);
    return false;
}

bool DeleteFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool CreateOrEmptyFile(const std::string& path) {
    // As the "w+" mode of the C library, but a FIFO or a device is refused before it is
    // opened (it can neither be emptied nor opened without waiting).
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Fail(KindError(st.st_mode));
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return false;
    if (fstat(fd, &st) != 0) return CloseKeepingErrno(fd);
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return Fail(KindError(st.st_mode));
    }
    if (ftruncate(fd, 0) != 0) return CloseKeepingErrno(fd);
    return close(fd) == 0;
}

bool CreateDirectory(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

}  // namespace platform
