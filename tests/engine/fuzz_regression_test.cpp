// Inputs the fuzzer once found troublesome stay here as regression cases; each must load or be
// reported as damaged, never crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "StoreFile.h"
#include "StoreTestSupport.h"

TEST(StoreFuzzRegressions, EveryKeptInputLoadsOrIsDamaged) {
    const std::filesystem::path dir = std::filesystem::path(VANTRELL_FUZZ_CASES_DIR);
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || ext == ".cpp" || ext == ".md" || ext == ".txt") continue;
        StoreContents contents;
        StoreLoadResult result = ParseStore(ReadAll(entry.path().string()), contents);
        EXPECT_TRUE(result.outcome == StoreOutcome::Loaded ||
                    result.outcome == StoreOutcome::Damaged);
        ++seen;
    }
    EXPECT_GT(seen, 0);
}
