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

    // Takes the lock on `path` (created when missing); false when another process holds it or
    // the file cannot be opened.
    bool Acquire(const std::string& path);
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace platform
