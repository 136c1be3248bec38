// File operations with the contracts the archive tasks are written against: a copy that can
// refuse to replace its target, a move that never replaces one, a delete of files only, a
// create-or-empty, and a directory creation whose parent must exist. Each returns true on
// success and leaves errno set on failure. Paths are used exactly as given; nothing passes
// through a shell.
#pragma once

#include <string>

namespace platform {

// Copies a regular file. With failIfExists the copy fails when the target exists; otherwise the
// target is replaced, and only once the new contents are complete on disk. A target that is a
// symbolic link is written through, as cp does. A source that is not a regular file (a FIFO, a
// device) is refused at once, without being opened. Works where the file system has no hard
// links.
bool CopyFile(const std::string& source, const std::string& target, bool failIfExists);
// Moves a file or a directory; fails when the target exists. A file moves to another file
// system as a copy that never replaces the target, followed by the removal of the source; a
// directory moves only within one file system (EXDEV otherwise).
bool MoveFile(const std::string& source, const std::string& target);
// Deletes a file (not a directory).
bool DeleteFile(const std::string& path);
// Creates the file, or empties it when it exists; refuses a FIFO or a device without opening it.
bool CreateOrEmptyFile(const std::string& path);
// Creates one directory; fails when its parent is missing or it exists already.
bool CreateDirectory(const std::string& path);

}  // namespace platform
