// A file opened for reading block by block: the open that also says whether a regular file was
// opened, the read of the next bytes, and the close.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Opens the path for reading (kept from the programs this process starts). -1 with errno set
// when it cannot be opened; otherwise the descriptor, and *regular says whether it is a
// regular file.
int OpenForReading(const std::string& path, bool* regular);

// Reads up to size bytes, retried when a signal breaks in: the count read, 0 at the end of the
// file, -1 with errno set on failure.
long ReadSome(int fd, void* into, std::size_t size);

// Closes the descriptor; -1 is ignored.
void CloseReading(int fd);

}  // namespace platform
