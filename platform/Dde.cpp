// The DDE stand-in on Unix-domain sockets: serving a service and topic, and sending it an execute
// string.
#include "Dde.h"

#include <fcntl.h>
#include <poll.h>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DdeWire.h"

namespace platform {

namespace dde_wire {

// The length goes out lowest byte first whatever the host's byte order: 300 (0x12C) becomes 2C 01
// and six zero bytes after the type.
std::array<char, kHeaderBytes> Header(char type, std::uint64_t length) {
    std::array<char, kHeaderBytes> header{};
    header[0] = type;
    for (int i = 0; i < 8; ++i) header[1 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    return header;
}

std::uint64_t HeaderLength(const char* header) {
    std::uint64_t length = 0;
    // Without the unsigned cast, a byte of 0x80 or more could be sign-extended and set all the
    // higher bits of the length.
    for (int i = 0; i < 8; ++i)
        length |= std::uint64_t(static_cast<unsigned char>(header[1 + i])) << (8 * i);
    return length;
}

// The kernel supplies the peer's user id, not the peer itself. A failed query counts as a
// different user.
bool PeerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == geteuid();
}

// Strictly less, which leaves room for the terminating zero that OpenConversation copies along.
bool FitsSocketAddress(const std::string& path) {
    return path.size() < sizeof(sockaddr_un{}.sun_path);
}

}  // namespace dde_wire

namespace {

using Clock = std::chrono::steady_clock;
using namespace dde_wire;

// Waits until fd is ready for `events`, the deadline passes or a stop is requested; short
// slices keep a stop request from waiting long.
bool WaitReady(int fd, short events, Clock::time_point deadline, const std::stop_token& stop) {
    for (;;) {
        if (stop.stop_requested()) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0) return false;
        pollfd p{fd, events, 0};
        const int slice = static_cast<int>(std::min<long long>(left.count(), 100));
        const int ready = poll(&p, 1, slice);
        // An error or a hangup also counts as ready; the caller's next send or recv then reports
        // it.
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
        // With no whole millisecond left, the descriptor is still polled once before giving up.
        if (left.count() == 0) return false;
    }
}

// Needs a non-blocking socket: it sends first and waits only when the socket is full, so the
// deadline and the stop request are looked at only then. False may leave part of the data sent.
bool SendAll(int fd, const char* data, std::size_t size, Clock::time_point deadline,
             const std::stop_token& stop) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that could
        // end the process.
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent > 0) {
            data += sent;
            size -= static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitReady(fd, POLLOUT, deadline, stop)) return false;
            continue;
        }
        return false;
    }
    return true;
}

// Fills exactly `size` bytes or gives false, in which case the buffer may be partly written.
bool ReceiveAll(int fd, char* data, std::size_t size, Clock::time_point deadline,
                const std::stop_token& stop) {
    while (size > 0) {
        const ssize_t got = recv(fd, data, size, 0);
        if (got > 0) {
            data += got;
            size -= static_cast<std::size_t>(got);
            continue;
        }
        if (got == 0) return false;  // the peer closed the conversation
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitReady(fd, POLLIN, deadline, stop)) return false;
            continue;
        }
        return false;
    }
    return true;
}

// Reads one header whose payload must be empty; gives its type, or 0.
char ReceiveSignal(int fd, Clock::time_point deadline, const std::stop_token& stop) {
    char header[kHeaderBytes];
    if (!ReceiveAll(fd, header, sizeof header, deadline, stop)) return 0;
    // An unexpected payload is left unread, so the connection cannot be used for further messages
    // after a 0.
    return HeaderLength(header) == 0 ? header[0] : '\0';
}

// One conversation attempt: a connection to a peer of this user that greets it in time.
int OpenConversation(const std::string& path, const DdeExecuteOptions& options) {
    // On success the caller owns the descriptor and must close it; every failure gives -1 with
    // nothing left open.
    if (!FitsSocketAddress(path)) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // The order matters: the peer's user is checked before a byte is read from it. The socket does
    // not block, so a connect that cannot finish at once is simply a failed attempt.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !PeerIsSameUser(fd) ||
        ReceiveSignal(fd, Clock::now() + options.greetingWait, options.stop) != kGreeting) {
        close(fd);
        return -1;
    }
    return fd;
}

// A slash, '%', '@' and '~' are left out on purpose: the first would split the path, and the
// others have a meaning of their own in socket names.
bool IsNameByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// "My App/1" becomes "My%20App%2F1". As '%' is encoded too, different texts give different
// results.
std::string Encoded(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (IsNameByte(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// One level of the socket directory: made private, or accepted when it is the user's own
// directory (and then made private).
bool EnsurePrivateDirectory(const std::string& path, std::string& error) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // lstat does not follow a symbolic link, so a link planted under this name fails the directory
    // test below even if it leads to a directory.
    if (lstat(path.c_str(), &info) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
        error = path + ": not a directory of this user";
        return false;
    }
    // Any group or other permission bit triggers the change, so 0750 becomes 0700.
    if ((info.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// An unset, empty or relative XDG_RUNTIME_DIR selects the directory under /tmp; isOwnBase then
// tells the caller that it has to create and check the base as well.
std::string RuntimeBase(bool& isOwnBase) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    isOwnBase = !(runtime && runtime[0] == '/');
    if (!isOwnBase) return runtime;
    return "/tmp/vantrell-" + std::to_string(geteuid());
}

}  // namespace

std::string DdeDirectory() {
    bool ownBase = false;
    return RuntimeBase(ownBase) + "/vantrell/dde";
}

// Parents come first because mkdir makes one level at a time. A base taken from the environment
// must already exist.
bool EnsureDdeDirectory(std::string& error) {
    bool ownBase = false;
    const std::string base = RuntimeBase(ownBase);
    if (ownBase && !EnsurePrivateDirectory(base, error)) return false;
    return EnsurePrivateDirectory(base + "/vantrell", error) &&
           EnsurePrivateDirectory(base + "/vantrell/dde", error);
}

// Encoded gives no '@', so the separator is unambiguous. The choice between the two forms depends
// on the directory's length, so both ends must resolve the same directory.
std::string DdeSocketName(const std::string& service, const std::string& topic) {
    std::string name = Encoded(service) + "@" + Encoded(topic);
    if (FitsSocketAddress(DdeDirectory() + "/" + name)) return name;
    // Too long for a socket address: a digest of both texts, the same at both ends.
    if (sodium_init() < 0) std::abort();
    // The zero byte keeps pairs such as "ab", "c" and "a", "bc" from giving the same digest input.
    std::string both = service;
    both += '\0';
    both += topic;
    unsigned char digest[16];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(both.data()),
                       both.size(), nullptr, 0);
    static const char kHex[] = "0123456789abcdef";
    // Encoded gives no '~' either, so a digest name cannot equal a readable one. It is 33
    // characters long.
    name = "~";
    for (unsigned char c : digest) {
        name += kHex[c >> 4];
        name += kHex[c & 0xF];
    }
    return name;
}

std::string DdeSocketPath(const std::string& service, const std::string& topic) {
    return DdeDirectory() + "/" + DdeSocketName(service, topic);
}

// Only opening the conversation is retried; once connected, the command is sent at most once.
// Connected without acknowledged therefore leaves open whether the peer carried the command out.
DdeExecuteResult DdeExecute(const std::string& service, const std::string& topic,
                            const std::string& command, const DdeExecuteOptions& options) {
    DdeExecuteResult result;
    const std::string path = DdeSocketPath(service, topic);
    const auto first = options.now();
    int fd = -1;
    while (fd < 0 && result.attempts < options.maxAttempts) {
        if (options.stop.stop_requested()) return result;
        ++result.attempts;
        fd = OpenConversation(path, options);
        if (fd >= 0) break;
        const long long seconds =
            std::chrono::duration_cast<std::chrono::seconds>(options.now() - first).count();
        // Whole seconds are compared, so a limit of 5 gives up once 6 have passed. The check
        // follows a failed attempt, so at least one is made unless a stop is requested or
        // maxAttempts is zero.
        if (seconds > options.giveUpAfterSeconds) {
            result.gaveUpAfterSeconds = seconds;
            return result;
        }
    }
    if (fd < 0) return result;
    result.connected = true;

    // One deadline covers the header, the command and the wait for the acknowledgement together.
    const auto deadline = Clock::now() + options.executeTimeout;
    const auto header = Header(kExecute, command.size());
    if (SendAll(fd, header.data(), header.size(), deadline, options.stop) &&
        SendAll(fd, command.data(), command.size(), deadline, options.stop))
        result.acknowledged = ReceiveSignal(fd, deadline, options.stop) == kAcknowledged;
    close(fd);
    return result;
}

}  // namespace platform
