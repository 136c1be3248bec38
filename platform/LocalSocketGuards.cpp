// The peer's credentials (SO_PEERCRED) and the socket file's mode, for LocalSocketGuards.h.
#include "LocalSocketGuards.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool PeerIsThisUser(int socketFd) { return PeerIsUser(socketFd, geteuid()); }

bool PeerIsUser(int socketFd, uid_t uid) {
    if (socketFd < 0) return false;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return false;
    return credentials.uid == uid;
}

bool RestrictToOwner(const std::string& path) { return chmod(path.c_str(), 0600) == 0; }

}  // namespace platform
