// Reading a whole regular file: the non-blocking open, the check of its kind, the reads.
#include "WholeFileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace platform {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

}  // namespace

WholeFileRead ReadWholeFile(const std::string& path, std::string& bytes,
                            const std::function<std::size_t(std::size_t size)>& room) {
    WholeFileRead result;
    auto refuse = [&](const std::string& reason) {
        result.ok = false;
        result.reason = reason;
        return result;
    };
    // Non-blocking, so that a FIFO or a device in the file's place cannot hold the open.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // A missing file leaves ok true and bytes untouched, so a caller tells it from an empty
        // file by exists alone.
        if (errno == ENOENT) return result;
        return refuse(std::strerror(errno));
    }
    // Closes the descriptor on every way out below, also when room throws something other than
    // bad_alloc.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    result.exists = true;
    struct stat info {};
    // Asks the open descriptor, not the path, so the kind checked is that of the very file read
    // below, even if the path is replaced meanwhile.
    if (fstat(fd, &info) != 0) return refuse(std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return refuse(std::string("it is ") + KindOf(info.st_mode) + ", not a regular file");
    // The size at this moment; the loop reads until the end of the file, so bytes can turn out
    // longer or shorter if the file changes meanwhile.
    result.size = static_cast<std::uint64_t>(info.st_size);
    try {
        const auto size = static_cast<std::size_t>(info.st_size);
        bytes.clear();
        // Reserving up front spares the appends from moving a large buffer again and again; an
        // empty room means just the file's size.
        bytes.reserve(room ? room(size) : size);
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                return refuse(std::strerror(errno));
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        // clear alone keeps the capacity; shrink_to_fit asks for it back before the reason text
        // needs memory of its own.
        bytes.clear();
        bytes.shrink_to_fit();
        return refuse("there is not enough memory to load its " + std::to_string(info.st_size) +
                      " bytes");
    }
    return result;
}

}  // namespace platform
