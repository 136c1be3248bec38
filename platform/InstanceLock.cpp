// Taking the store's lock file with an advisory lock, and telling a lock held elsewhere from one
// that cannot be taken.
#include "InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "NoReplace.h"
#include "PathRules.h"

namespace platform {

namespace {

bool IsPermissionError(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The descriptor to lock: the lock file, read-write when possible, else read-only (flock
// needs no write access); the directory when the file is missing and cannot be made there, or
// cannot be opened at all (left by another user, unreadable).
int OpenLockTarget(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd >= 0) return fd;
    const int createError = errno;
    if (!IsPermissionError(createError)) return -1;
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) return fd;
    if (errno != ENOENT && !IsPermissionError(errno)) return -1;
    // No lock file this user can open: every program of this user on this store meets here.
    fd = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) return fd;
    errno = createError;
    return -1;
}

}  // namespace

InstanceLock::~InstanceLock() {
    if (m_fd >= 0) close(m_fd);  // closing releases the lock
}

bool InstanceLock::Acquire(const std::string& path) {
    if (m_fd >= 0) return true;
    m_heldElsewhere = false;
    m_error = 0;
    const int fd = OpenLockTarget(path);
    if (fd < 0) {
        m_error = errno;
        return false;
    }
    int locked;
    do {
        locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        m_error = errno;
        m_heldElsewhere = m_error == EWOULDBLOCK;
        close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

}  // namespace platform
