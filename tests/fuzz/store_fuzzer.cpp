// Any byte string given to the store reader either loads completely or is reported as damaged;
// what loads serialises back to an image that loads to the same contents.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "StoreFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    StoreContents contents;
    StoreLoadResult result = ParseStore(bytes, contents);
    if (result.outcome != StoreOutcome::Loaded) return 0;
    StoreContents again;
    if (ParseStore(SerializeStore(contents), again).outcome != StoreOutcome::Loaded) std::abort();
    if (again.table.rows != contents.table.rows || again.logLines != contents.logLines ||
        again.wakeDelay != contents.wakeDelay)
        std::abort();
    return 0;
}
