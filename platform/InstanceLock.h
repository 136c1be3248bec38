// One running program per store: an exclusive lock on a file beside the store, held until the
// object goes away (or the process ends, however it ends).
#pragma once

#include <string>

namespace platform {

class InstanceLock {
  public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock on `path`, created when missing. A lock file this user cannot write (left
    // by a run under another user) is locked through a read-only descriptor; a lock file that
    // cannot be created because its directory is read-only, or cannot be opened at all, is
    // replaced by a lock on that directory. False when another process holds the lock
    // (HeldElsewhere()) or the lock cannot be taken at all (Error() gives the reason).
    bool Acquire(const std::string& path);
    bool Held() const { return m_fd >= 0; }
    // After a failed Acquire: another process really holds the lock.
    bool HeldElsewhere() const { return m_heldElsewhere; }
    // After a failed Acquire: the errno of the failure (EWOULDBLOCK when held elsewhere).
    int Error() const { return m_error; }

  private:
    int m_fd = -1;
    bool m_heldElsewhere = false;
    int m_error = 0;
};

}  // namespace platform
