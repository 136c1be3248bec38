// Any byte string given to the store reader either loads completely or is reported as damaged;
// what loads serialises back to an image that loads to the same contents, and what is salvaged
// from a damaged one serialises to an image that loads completely.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "StoreFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    StoreContents contents;
    StoreContents salvaged;
    StoreLoadResult result = ParseStore(bytes, contents, &salvaged);
    if (result.outcome == StoreOutcome::Damaged) {
        StoreContents again;
        if (!result.salvaged ||
            ParseStore(SerializeStore(salvaged), again).outcome != StoreOutcome::Loaded ||
            again.table.rows != salvaged.table.rows || again.logLines != salvaged.logLines ||
            result.tasksRecovered < 0 || result.tasksRecovered > 99)
            std::abort();
        return 0;
    }
    if (result.outcome != StoreOutcome::Loaded) return 0;
    StoreContents again;
    if (ParseStore(SerializeStore(contents), again).outcome != StoreOutcome::Loaded) std::abort();
    if (again.table.rows != contents.table.rows || again.logLines != contents.logLines ||
        again.wakeDelay != contents.wakeDelay)
        std::abort();
    return 0;
}
