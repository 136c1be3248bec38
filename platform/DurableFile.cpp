// Durable replacement of a file: the temporary beside the target, its sync, the rename and the
// directory's sync; the checks that come first and the in-place write for a locked directory.
#include "DurableFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "PathRules.h"

namespace platform {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

const char* FileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// Whether the user may change `path` (a file or, with `directory`, a directory). access() alone
// would answer yes to an administrator for a file whose mode forbids every write; such a mode
// is taken at its word.
bool MayWrite(const std::string& path, const struct stat& info, bool directory) {
    if (access(path.c_str(), directory ? W_OK | X_OK : W_OK) != 0) return false;
    return geteuid() != 0 || (info.st_mode & 0222) != 0;
}

std::string OctalMode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

bool WriteAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

std::string TemporaryPrefix(const std::string& target) { return target + ".tmp-"; }
constexpr std::size_t kTemporarySuffix = 6;

// A name beside the target for a temporary file: the target's name, ".tmp-" and six letters or
// digits.
std::string TemporaryName(const std::string& target) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char noise[kTemporarySuffix];
    if (getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) {
        static unsigned counter = 0;
        const auto seed = static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(time(nullptr)) ^
                          (++counter * 2654435761u);
        for (std::size_t i = 0; i < sizeof noise; ++i)
            noise[i] = static_cast<unsigned char>(seed >> (i * 5));
    }
    std::string name = TemporaryPrefix(target);
    for (unsigned char c : noise) name.push_back(kLetters[c % (sizeof kLetters - 1)]);
    return name;
}

// A new named temporary beside `target`, made with `mode` (the umask applies).
int CreateNamedTemporary(const std::string& target, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(target);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    name.clear();
    return -1;
}

// Copies every byte of `from` (from its start) to `to`.
bool CopyFrom(int from, int to) {
    char buffer[64 * 1024];
    for (off_t at = 0;;) {
        const ssize_t n = pread(from, buffer, sizeof buffer, at);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (!WriteAll(to, std::string_view(buffer, static_cast<std::size_t>(n)))) return false;
        at += n;
    }
}

// Flushes a directory's entries; a file system that cannot sync a directory at all keeps them
// as well as it can. 0 or the error; `opened` tells which step failed.
int SyncDirectory(const std::string& dir, bool& opened) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    opened = fd >= 0;
    if (fd < 0) return errno;
    const int error = fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP ? 0 : errno;
    close(fd);
    return error;
}

// Writes over the existing regular file `target` itself. Room for the whole text is taken
// first, so a full disk leaves the old contents as they were; only a failure of the device
// while writing can leave the file part old, part new, and the message says so.
ReplaceResult WriteInPlace(const std::string& path, const std::string& target,
                           std::string_view bytes) {
    auto failed = [&](const std::string& step, int error) {
        return ReplaceResult{false,
                             path + ": " + (step.empty() ? "" : step + ": ") + SystemReason(error)};
    };
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return failed("", errno);
    struct Closer {
        int fd;
        ~Closer() {
            if (fd >= 0) close(fd);
        }
    } closer{fd};
    struct stat info {};
    if (fstat(fd, &info) != 0) return failed("", errno);
    if (!S_ISREG(info.st_mode)) return {false, path + ": not a regular file"};
    const off_t oldSize = info.st_size;
    const off_t newSize = static_cast<off_t>(bytes.size());
    if (newSize > oldSize) {
        if (const int error = posix_fallocate(fd, oldSize, newSize - oldSize)) {
            if (ftruncate(fd, oldSize) != 0) errno = 0;
            return failed("no room to write it, the file was not changed", error);
        }
    }
    const std::string damaged = "writing over the file failed, it may be incomplete";
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            pwrite(fd, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(damaged, errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (ftruncate(fd, newSize) != 0) return failed(damaged, errno);
    if (fsync(fd) != 0) return failed(damaged, errno);
    closer.fd = -1;
    if (close(fd) != 0) return failed(damaged, errno);
    return {};
}

}  // namespace

std::string ResolveLinks(const std::string& path) {
    std::string current = path;
    // As many links as the system itself follows in one path.
    for (int hop = 0; hop < 40; ++hop) {
        char target[4096];
        const ssize_t n = readlink(current.c_str(), target, sizeof target - 1);
        if (n <= 0) return current;  // not a link (or not there): this is the file
        std::string next(target, static_cast<std::size_t>(n));
        current = next.front() == '/' ? next : DirectoryOf(current) + "/" + next;
    }
    return current;  // a loop: opening it reports the system's reason
}

std::string DirectoryBlocker(const std::string& requested) {
    const std::string dir = DirectoryOf(ResolveLinks(requested));
    struct stat dirInfo {};
    if (stat(dir.c_str(), &dirInfo) != 0)
        return requested + ": cannot be saved: its directory " + dir + ": " + SystemReason(errno);
    if (!S_ISDIR(dirInfo.st_mode))
        return requested + ": cannot be saved: " + dir + " is not a directory";
    if (!MayWrite(dir, dirInfo, true)) {
        const int error = errno;
        return requested + ": cannot be saved: its directory " + dir + " is read-only" +
               (error == EROFS ? " (a read-only file system)" : "");
    }
    return {};
}

std::string ReplaceBlocker(const std::string& requested) {
    const std::string path = ResolveLinks(requested);
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return requested + ": cannot be saved: it is " + FileKind(info.st_mode) +
                   ", not a regular file";
        if (!MayWrite(path, info, false))
            return requested + ": cannot be saved: the file is read-only (mode " +
                   OctalMode(info.st_mode) + ")";
    }
    return DirectoryBlocker(requested);
}

DurableFile::DurableFile(std::string path, ReplaceOptions options)
    : m_requested(std::move(path)), m_options(options) {}

DurableFile::~DurableFile() { Discard(); }

std::string DurableFile::FailureText(const std::string& step, int error) const {
    return m_requested + ": " + step + ": " + SystemReason(error);
}

ReplaceResult DurableFile::Fail(const std::string& step, int error) {
    Discard();
    return {false, FailureText(step, error)};
}

void DurableFile::Discard() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (!m_named.empty()) unlink(m_named.c_str());
    m_named.clear();
}

ReplaceResult DurableFile::Begin() {
    Discard();
    if (m_requested.empty()) return {false, ": " + SystemReason(ENOENT)};
    // A symlinked file is written through the link: the link stays, the target changes.
    m_target = ResolveLinks(m_requested);
    if (std::string blocker = ReplaceBlocker(m_target); !blocker.empty()) {
        if (m_target != m_requested) blocker.insert(0, m_requested + " -> ");
        return {false, blocker};
    }
    // Until the commit gives it the old file's mode, a replacement is private to the user; a
    // new file is made as new files are, or with the mode asked for.
    struct stat old {};
    const bool replacing = stat(m_target.c_str(), &old) == 0;
    const bool created = m_options.newFileMode == ReplaceOptions::kCreatedMode;
    const mode_t mode = replacing ? 0600 : created ? 0666 : (m_options.newFileMode & 0777);
    const std::string dir = DirectoryOf(m_target);
    // An anonymous file first: a kill before the commit leaves nothing behind. It is opened for
    // reading too, in case its bytes must be copied to a named file at the commit.
    if (m_options.anonymousTemporary)
        m_fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (m_fd < 0) {
        // No anonymous files here: a named temporary, which a kill may leave behind (the store
        // removes its own at the next start).
        m_fd = CreateNamedTemporary(m_target, mode, m_named);
        if (m_fd < 0) return Fail("cannot create a temporary file beside it", errno);
    }
    if (!replacing && !created && fchmod(m_fd, m_options.newFileMode & 07777) != 0)
        return Fail("cannot set the mode of the new file", errno);
    return {};
}

bool WriteArriving(int fd, std::string_view bytes, ArrivingBytes& counts) {
    constexpr std::int64_t kWriteBackBytes = 8 << 20;
    if (!WriteAll(fd, bytes)) return false;
    counts.written += static_cast<std::int64_t>(bytes.size());
    if (counts.written - counts.flushed >= kWriteBackBytes) {
        sync_file_range(fd, counts.flushed, counts.written - counts.flushed, SYNC_FILE_RANGE_WRITE);
        counts.flushed = counts.written;
    }
    return true;
}

bool DurableFile::Write(std::string_view bytes) {
    if (m_fd >= 0) return WriteAll(m_fd, bytes);
    errno = EBADF;
    return false;
}

ReplaceResult DurableFile::Commit() {
    if (m_fd < 0) return {false, FailureText("nothing to write", EBADF)};
    // The new file gets the mode and owner of the file it replaces, as that is now.
    struct stat old {};
    if (stat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (fchmod(m_fd, old.st_mode & 07777) != 0)
            return Fail("cannot give the new file the old one's mode", errno);
        if (fchown(m_fd, old.st_uid, old.st_gid) != 0) {
            // Only an administrator may give a file away; a user can at least keep the group.
            if (fchown(m_fd, static_cast<uid_t>(-1), old.st_gid) != 0) errno = 0;
        }
    }
    if (fsync(m_fd) != 0) return Fail("write failed", errno);

    std::string temp = m_named;
    if (temp.empty()) {
        // Anonymous: it gets a passing name beside the target for the instant before the rename.
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        for (int attempt = 0; attempt < 10 && temp.empty(); ++attempt) {
            std::string name = TemporaryName(m_target);
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                temp = name;
            else if (errno != EEXIST)
                break;
        }
        if (temp.empty()) {
            // It cannot be named here (no hard links, no /proc): its bytes go to a named one.
            struct stat info {};
            if (fstat(m_fd, &info) != 0) return Fail("write failed", errno);
            const int named = CreateNamedTemporary(m_target, 0600, temp);
            if (named < 0) return Fail("cannot create a temporary file beside it", errno);
            m_named = temp;
            int error = 0;
            if (!CopyFrom(m_fd, named) || fchmod(named, info.st_mode & 07777) != 0 ||
                fsync(named) != 0)
                error = errno;
            if (error == 0 && (info.st_uid != geteuid() || info.st_gid != getegid()) &&
                fchown(named, info.st_uid, info.st_gid) != 0 &&
                fchown(named, static_cast<uid_t>(-1), info.st_gid) != 0)
                errno = 0;
            if (close(named) != 0 && error == 0) error = errno;
            if (error != 0) return Fail("write failed", error);
        }
        close(m_fd);  // unnamed, the file goes with the descriptor; named, it is on disk
        m_fd = -1;
        m_named = temp;
    } else {
        const int fd = m_fd;
        m_fd = -1;
        if (close(fd) != 0) return Fail("close failed", errno);
    }
    if (rename(temp.c_str(), m_target.c_str()) != 0) return Fail("cannot replace the file", errno);
    m_named.clear();
    // Until the directory is on disk, a power failure may bring back the old file or none.
    bool opened = false;
    if (const int error = SyncDirectory(DirectoryOf(m_target), opened)) {
        return {false,
                FailureText(opened ? "written, but its directory could not be flushed to disk"
                                   : "written, but its directory cannot be opened to flush it",
                            error)};
    }
    return {};
}

ReplaceResult ReplaceFile(const std::string& path, std::string_view bytes,
                          const ReplaceOptions& options) {
    if (options.inPlaceWhenDirectoryIsLocked) {
        // A directory that takes no new file cannot take the temporary file either; an existing
        // file that may be written is then written where it is.
        const std::string target = ResolveLinks(path);
        struct stat info {};
        if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            MayWrite(target, info, false) && !DirectoryBlocker(target).empty())
            return WriteInPlace(path, target, bytes);
    }
    return ReplaceFile(
        path, [bytes](const PieceSink& put) { return put(bytes); }, options);
}

ReplaceResult ReplaceFile(const std::string& path, const PieceSource& produce,
                          const ReplaceOptions& options) {
    DurableFile file(path, options);
    if (ReplaceResult begun = file.Begin(); !begun.ok) return begun;
    int writeError = 0;
    const bool written = produce([&](std::string_view piece) {
        if (file.Write(piece)) return true;
        writeError = errno;
        return false;
    });
    if (!written) return {false, file.FailureText("write failed", writeError ? writeError : EIO)};
    return file.Commit();
}

int RemoveStaleTemporaries(const std::string& path) {
    const std::string target = ResolveLinks(path);
    const std::string dir = DirectoryOf(target);
    const std::size_t slash = target.rfind('/');
    const std::string prefix =
        TemporaryPrefix(slash == std::string::npos ? target : target.substr(slash + 1));
    DIR* listing = opendir(dir.c_str());
    if (!listing) return 0;
    int removed = 0;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        // Exactly the names a replacement gives its temporaries: the prefix and six characters.
        if (name.size() != prefix.size() + kTemporarySuffix ||
            name.compare(0, prefix.size(), prefix) != 0)
            continue;
        struct stat info {};
        if (fstatat(dirfd(listing), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        if (unlinkat(dirfd(listing), name.c_str(), 0) == 0) ++removed;
    }
    closedir(listing);
    return removed;
}

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
