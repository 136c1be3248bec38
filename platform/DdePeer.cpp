// The DDE peer: listening on a service and topic, and serving its conversations in one thread.
#include "DdePeer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

#include "Dde.h"
#include "DdeWire.h"

namespace platform {

namespace {

using namespace dde_wire;

constexpr int kListenBacklog = 64;

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// True when a program accepts connections on the socket file at path.
bool SomeoneListens(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const sockaddr_un address = AddressOf(path);
    const bool listens =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        errno == EAGAIN;  // listening, with a full backlog
    close(fd);
    return listens;
}

// A conversation being read: the header first, then the command.
struct Conversation {
    int fd;
    char header[kHeaderBytes];
    std::size_t headerRead = 0;
    std::uint64_t length = 0;
    std::string command;
};

bool SendSignal(int fd, char type) {
    const auto header = Header(type, 0);
    return send(fd, header.data(), header.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(header.size());
}

// Reads what has arrived; false when the conversation is over (closed, broken or refused).
bool ReadAvailable(Conversation& c, const std::function<bool(const std::string&)>& onCommand) {
    char buffer[65536];
    for (;;) {
        std::size_t want = sizeof buffer;
        char* into = buffer;
        if (c.headerRead < kHeaderBytes) {
            into = c.header + c.headerRead;
            want = kHeaderBytes - c.headerRead;
        } else {
            want = static_cast<std::size_t>(
                std::min<std::uint64_t>(want, c.length - c.command.size()));
        }
        ssize_t got = 0;
        if (want > 0) {
            got = recv(c.fd, into, want, 0);
            if (got == 0) return false;
            if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
        if (c.headerRead < kHeaderBytes) {
            c.headerRead += static_cast<std::size_t>(got);
            if (c.headerRead < kHeaderBytes) continue;
            c.length = HeaderLength(c.header);
            if (c.header[0] != kExecute || c.length > DdePeer::kMaxCommandBytes) {
                SendSignal(c.fd, kRefused);
                return false;
            }
            c.command.clear();
            c.command.reserve(static_cast<std::size_t>(c.length));
        } else {
            c.command.append(buffer, static_cast<std::size_t>(got));
        }
        if (c.command.size() == c.length) {
            const bool taken = onCommand(c.command);
            if (!SendSignal(c.fd, taken ? kAcknowledged : kRefused)) return false;
            c.headerRead = 0;
            c.command.clear();
            c.command.shrink_to_fit();
        }
    }
}

bool OutOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

// With no descriptor left, the clients waiting on the listener are told no through the one
// held in reserve, so that they need not wait for a greeting that cannot come.
void RefuseWaiting(int listener, int& reserve) {
    if (reserve < 0) return;
    close(reserve);
    for (int waiting = 0; waiting < kListenBacklog; ++waiting) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        SendSignal(fd, kRefused);
        close(fd);
    }
    reserve = open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// Accepts the clients waiting on the listener and greets those of this user. false when the
// descriptors ran out: the clients still waiting have been refused then.
bool AcceptWaiting(int listener, int& reserve, std::vector<Conversation>& conversations) {
    for (int waiting = 0; waiting < kListenBacklog; ++waiting) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (!OutOfDescriptors(errno)) return true;  // none left waiting
            RefuseWaiting(listener, reserve);
            return false;
        }
        if (PeerIsSameUser(fd) && SendSignal(fd, kGreeting)) {
            Conversation c{};
            c.fd = fd;
            conversations.push_back(std::move(c));
        } else {
            close(fd);
        }
    }
    return true;
}

}  // namespace

DdePeer::~DdePeer() { Close(); }

bool DdePeer::Open(const std::string& service, const std::string& topic, std::string& error) {
    Close();
    if (!EnsureDdeDirectory(error)) return false;
    m_path = DdeSocketPath(service, topic);
    if (!FitsSocketAddress(m_path)) {
        error = m_path + ": too long for a socket address";
        return false;
    }
    m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listen < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const sockaddr_un address = AddressOf(m_path);
    auto bindIt = [&] {
        return bind(m_listen, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    };
    bool bound = bindIt();
    if (!bound && errno == EADDRINUSE) {
        if (SomeoneListens(m_path)) {
            error = m_path + ": another program serves this service and topic";
            close(m_listen);
            m_listen = -1;
            return false;
        }
        unlink(m_path.c_str());  // left behind by a program that ended
        bound = bindIt();
    }
    struct stat info {};
    if (!bound || listen(m_listen, kListenBacklog) != 0 || stat(m_path.c_str(), &info) != 0 ||
        pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0 ||
        (m_reserve = open("/dev/null", O_RDONLY | O_CLOEXEC)) < 0) {
        error = m_path + ": " + std::strerror(errno);
        const bool ours = bound;
        close(m_listen);
        m_listen = -1;
        if (ours) unlink(m_path.c_str());
        for (int* fd : {&m_wake[0], &m_wake[1], &m_reserve}) {
            if (*fd >= 0) close(*fd);
            *fd = -1;
        }
        return false;
    }
    m_device = info.st_dev;
    m_inode = info.st_ino;
    return true;
}

bool DdePeer::Run(const std::function<bool(const std::string&)>& onCommand, std::string& error) {
    if (m_listen < 0) {
        error = "not open";
        return false;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<Conversation> conversations;
    std::vector<pollfd> fds;
    std::optional<Clock::time_point> restingUntil;  // while out of descriptors
    for (;;) {
        if (restingUntil && Clock::now() >= *restingUntil) restingUntil.reset();
        fds.clear();
        fds.push_back({m_wake[0], POLLIN, 0});
        fds.push_back({restingUntil ? -1 : m_listen, POLLIN, 0});  // poll skips a negative fd
        for (const Conversation& c : conversations) fds.push_back({c.fd, POLLIN, 0});
        int timeout = -1;
        if (restingUntil)
            timeout = static_cast<int>(std::max<long long>(
                0, std::chrono::ceil<std::chrono::milliseconds>(*restingUntil - Clock::now())
                       .count()));
        const int ready = poll(fds.data(), fds.size(), timeout);
        m_wakeups.fetch_add(1, std::memory_order_relaxed);
        if (ready < 0) {
            if (errno == EINTR) continue;
            error = std::string("poll: ") + std::strerror(errno);
            break;
        }
        if (fds[0].revents) break;  // Stop()
        // The conversations that were polled, in the order they were opened; finished ones are
        // dropped. Those accepted below wait for the next pass.
        std::vector<Conversation> open;
        for (std::size_t i = 0; i < conversations.size(); ++i) {
            Conversation& c = conversations[i];
            const short events = fds[2 + i].revents;
            if (events == 0 || ReadAvailable(c, onCommand))
                open.push_back(std::move(c));
            else
                close(c.fd);
        }
        conversations = std::move(open);
        if (fds[1].revents & POLLIN) {
            if (!AcceptWaiting(m_listen, m_reserve, conversations))
                restingUntil = Clock::now() + kBackOff;
        }
    }
    for (Conversation& c : conversations) close(c.fd);
    char drained[64];
    while (read(m_wake[0], drained, sizeof drained) > 0) {
    }
    return error.empty();
}

void DdePeer::Stop() {
    if (m_wake[1] >= 0) {
        const ssize_t ignored = write(m_wake[1], "x", 1);
        (void)ignored;
    }
}

void DdePeer::Close() {
    if (m_listen >= 0) {
        close(m_listen);
        m_listen = -1;
        struct stat info {};
        // Only our own socket: a peer that replaced it after us keeps its file.
        if (stat(m_path.c_str(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode)
            unlink(m_path.c_str());
    }
    for (int* fd : {&m_wake[0], &m_wake[1], &m_reserve}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

}  // namespace platform
