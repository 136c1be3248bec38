// Taking, writing and closing pipe ends (PipeEnds.h) with fcntl, sigaction, write and close.
#include "PipeEnds.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

int TakeInheritedDescriptor(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value) return -1;
    char* end = nullptr;
    const long fd = std::strtol(value, &end, 10);
    unsetenv(variable);
    if (end == value || *end != '\0' || fd < 3 || fd > 1023) return -1;
    if (fcntl(static_cast<int>(fd), F_GETFD) < 0) return -1;
    // Programs this process starts must not hold the pipe open: this end is its own.
    fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
}

bool WriteToPipe(int fd, const std::string& bytes) {
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    sigaction(SIGPIPE, &previous, nullptr);
    return done == bytes.size();
}

void ClosePipeEnd(int fd) {
    if (fd >= 0) close(fd);
}

}  // namespace platform
