// The peer's credentials (SO_PEERCRED) and the socket file's mode, for LocalSocketGuards.h.
#include "LocalSocketGuards.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool PeerIsThisUser(int socketFd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == geteuid();
}

bool RestrictToOwner(const std::string& path) { return chmod(path.c_str(), 0600) == 0; }

}  // namespace platform
