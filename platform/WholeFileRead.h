// Reading a whole file that the program keeps (the store) into memory, without trusting what
// stands at its path: a FIFO or a device there is refused without blocking or reading from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

struct WholeFileRead {
    bool exists = false;  // something was there (a missing file is no failure)
    bool ok = true;
    std::string reason;  // when !ok: why it could not be read ("it is a directory, ...")
    std::uint64_t size = 0;
};

// Reads every byte of the regular file at `path` into `bytes`. `room`, given the file's size,
// says how many bytes to reserve (at least the size), so that a caller that keeps the buffer can
// ask for room to grow in. Running out of memory is a failure with the reason, not a throw.
WholeFileRead ReadWholeFile(const std::string& path, std::string& bytes,
                            const std::function<std::size_t(std::size_t size)>& room = {});

}  // namespace platform
