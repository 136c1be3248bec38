// The path questions of PathFacts.h, answered by stat, lstat, access, readlink, realpath and
// mkdir.
#include "PathFacts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace platform {
namespace {

// The SymbolicLink case needs a mode from lstat, because stat has already followed any link.
PathKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return PathKind::RegularFile;
    if (S_ISDIR(mode)) return PathKind::Directory;
    if (S_ISLNK(mode)) return PathKind::SymbolicLink;
    return PathKind::Other;
}

}  // namespace

PathKind KindOf(const std::string& path) {
    struct stat info {};
    // A link whose target is gone is Missing here, while KindOfEntry still reports SymbolicLink.
    if (stat(path.c_str(), &info) != 0) return PathKind::Missing;
    return KindOfMode(info.st_mode);
}

PathKind KindOfEntry(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return PathKind::Missing;
    return KindOfMode(info.st_mode);
}

bool MayAccess(const std::string& path, Access access) {
    const int mode = access == Access::Read ? R_OK : access == Access::Write ? W_OK : X_OK;
    return ::access(path.c_str(), mode) == 0;
}

bool HasWriteBit(const std::string& path) {
    struct stat info {};
    // Only the bits count, not who asks: 0644 & 0222 leaves 0200, so true; 0444 leaves 0, so
    // false.
    return stat(path.c_str(), &info) == 0 && (info.st_mode & 0222) != 0;
}

bool IsExecutableFile(const std::string& path) {
    // The kind is checked too because on a directory execute permission means the right to search
    // it.
    return KindOf(path) == PathKind::RegularFile && MayAccess(path, Access::Execute);
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    // Inode numbers are unique only within one device, so both must match; two hard links to one
    // file count as the same.
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string LinkTarget(const std::string& path) {
    char target[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned count.
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return {};
    return std::string(target, static_cast<std::size_t>(n));
}

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool MakeDirectoryWithMode(const std::string& path, unsigned mode) {
    // errno is tested first because the stat in KindOf may overwrite it. A link to a directory
    // passes, and an existing directory keeps its own mode.
    if (mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return true;
    // Something else of that name: errno says what (EEXIST, or why it cannot be looked at).
    return errno == EEXIST && KindOf(path) == PathKind::Directory;
}

}  // namespace platform
