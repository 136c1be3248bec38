// Guards of a local (Unix domain) socket that only this user may reach: whether the process at
// the other end of a connection runs as this user, and the socket file kept to its owner.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// The peer of the connected socket runs with this process's effective user; false also when
// the system cannot say.
bool PeerIsThisUser(int socketFd);
// The peer runs as `uid` (its effective user, as the kernel recorded it when it connected);
// false also for a descriptor that is not a connected local socket.
bool PeerIsUser(int socketFd, uid_t uid);
// Sets the file's mode to 0600 (read and write for the owner only); false with errno set when
// that fails.
bool RestrictToOwner(const std::string& path);

}  // namespace platform
