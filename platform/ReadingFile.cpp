// Reading a file block by block (ReadingFile.h) with open, fstat, read and close.
#include "ReadingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int OpenForReading(const std::string& path, bool* regular) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    *regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    return fd;
}

long ReadSome(int fd, void* into, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, into, size);
        if (n < 0 && errno == EINTR) continue;
        return long(n);
    }
}

void CloseReading(int fd) {
    if (fd >= 0) ::close(fd);
}

}  // namespace platform
