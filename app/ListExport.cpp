#include "ListExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "PathRules.h"
#include "StoreFile.h"

namespace {

ExportWriteResult Failed(const std::string& path, int error) {
    return {false, path + ": " + std::strerror(error)};
}

ExportWriteResult FailedStep(const std::string& path, const std::string& step, int error) {
    return {false, path + ": " + step + ": " + std::strerror(error)};
}

// Writes over the existing regular file `target` itself. Room for the whole text is taken
// first, so a full disk leaves the old contents as they were; only a failure of the device
// while writing can leave the file part old, part new, and the message says so.
ExportWriteResult WriteInPlace(const std::string& path, const std::string& target,
                               const std::string& bytes) {
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return Failed(path, errno);
    struct Closer {
        int fd;
        ~Closer() {
            if (fd >= 0) close(fd);
        }
    } closer{fd};
    struct stat info {};
    if (fstat(fd, &info) != 0) return Failed(path, errno);
    if (!S_ISREG(info.st_mode)) return {false, path + ": not a regular file"};
    const off_t oldSize = info.st_size;
    const off_t newSize = static_cast<off_t>(bytes.size());
    if (newSize > oldSize) {
        if (const int error = posix_fallocate(fd, oldSize, newSize - oldSize)) {
            if (ftruncate(fd, oldSize) != 0) errno = 0;
            return FailedStep(path, "no room to write it, the file was not changed", error);
        }
    }
    const std::string damaged = "writing over the file failed, it may be incomplete";
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            pwrite(fd, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
        if (n < 0) {
            if (errno == EINTR) continue;
            return FailedStep(path, damaged, errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (ftruncate(fd, newSize) != 0) return FailedStep(path, damaged, errno);
    if (fsync(fd) != 0) return FailedStep(path, damaged, errno);
    closer.fd = -1;
    if (close(fd) != 0) return FailedStep(path, damaged, errno);
    return {};
}

}  // namespace

std::string ExportLine(const std::string& line) {
    std::string out;
    out.reserve(line.size() + 2);
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\n' && (i == 0 || line[i - 1] != '\r')) out += '\r';
        out += line[i];
    }
    out += "\r\n";
    return out;
}

ExportWriteResult WriteExportFile(const std::string& path, const std::string& bytes) {
    if (path.empty()) return Failed(path, ENOENT);
    // "~/..." is in the home directory, as in the tasks' paths. A link is written through: the
    // file it names is replaced, the link stays.
    std::string target = platform::ExpandHomePath(path);
    char resolved[PATH_MAX];
    if (realpath(target.c_str(), resolved)) target = resolved;

    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode)) return Failed(path, EISDIR);
        // Replacing a device or a pipe by a plain file would be worse than not writing.
        if (!S_ISREG(existing.st_mode)) return {false, path + ": not a regular file"};
        // A file nobody may write is read-only, also for a user whom the system would let
        // write it anyway.
        if (access(target.c_str(), W_OK) != 0) return Failed(path, errno);
        if ((existing.st_mode & 0222) == 0) return Failed(path, EACCES);
    }
    // A directory that takes no new file cannot take the temporary file either; the file the
    // user may write is then written where it is.
    if (exists && !StoreDirectoryBlocker(target).empty()) return WriteInPlace(path, target, bytes);
    StoreSaveResult written = WriteFileDurably(target, bytes);
    if (!written.ok) return {false, written.message};
    if (exists) chmod(target.c_str(), existing.st_mode & 07777);  // the replaced file's mode
    return {};
}
