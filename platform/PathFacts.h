// What a path names, asked of the file system without opening anything: its kind (through
// links or of the entry itself), whether this user may read, write or run it, whether it has
// any write bit, whether two paths
// are one file, where links lead, and a directory made with a given mode.
#pragma once

#include <string>

namespace platform {

enum class PathKind {
    Missing,  // cannot be looked at (errno says why: absent, no permission, ...)
    RegularFile,
    Directory,
    SymbolicLink,  // only from KindOfEntry
    Other,         // a FIFO, a device, a socket
};

// What the path leads to, links followed.
PathKind KindOf(const std::string& path);
// The entry itself: a symbolic link is SymbolicLink.
PathKind KindOfEntry(const std::string& path);

enum class Access { Read, Write, Execute };
// Whether this user may, by the real user's rights; false with errno set when not.
bool MayAccess(const std::string& path, Access access);
// Whether any write permission bit (owner, group or others) is set on what the path leads to;
// false also when it cannot be looked at.
bool HasWriteBit(const std::string& path);

// A regular file (links followed) this user may run.
bool IsExecutableFile(const std::string& path);
// Both paths lead to one file (device and inode); false when either cannot be looked at.
bool SameFile(const std::string& a, const std::string& b);
// What the symbolic link at path holds; empty when path is no link or cannot be read.
std::string LinkTarget(const std::string& path);
// The path with every link, "." and ".." resolved; empty when that fails (errno says why).
std::string RealPath(const std::string& path);
// Makes the directory with the mode (less the umask); an existing directory is also a
// success. False with errno set otherwise.
bool MakeDirectoryWithMode(const std::string& path, unsigned mode);

}  // namespace platform
