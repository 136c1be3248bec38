// Small files read and written whole: a bounded read that never waits on a FIFO or a device, a
// replacement of a file by a new one beside it (a link at the place is replaced, its target
// left as it is), and an empty temporary file under a unique name.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The text of the regular file that path is (or a link there leads to), when it holds at most
// maxBytes; false (and text empty) otherwise.
bool ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& text);
// Replaces the file at path with bytes: a new file (named from tempName, which ends in XXXXXX)
// in the same directory, flushed, renamed over it, and the directory flushed. A regular file's
// mode is kept, with read and write for the user; a new one is 0600. Empty when done, else the
// path and the system's reason.
std::string ReplaceSmallFile(const std::string& path, const std::string& bytes,
                             const std::string& tempName);
// Makes an empty file from pattern, whose last suffixLength characters follow XXXXXX (which is
// replaced to make the name unique), readable only by the user; the path made, or empty.
std::string MakeTemporaryFile(const std::string& pattern, int suffixLength);

}  // namespace platform
