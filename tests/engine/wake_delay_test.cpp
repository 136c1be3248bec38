// The stored wake delay is read into 0..59 seconds; a value in range stays exactly as stored.
#include "SchedulerEngine.h"
#include "StoreTestSupport.h"

namespace {

// Writes a store with a chosen wake delay, loads it through a new SchedulerEngine and compares
// m_strWakeDelay as text.
class WakeDelayLoad : public TempDirTest {};

TEST_F(WakeDelayLoad, IsBroughtIntoRangeWhenRead) {
    // Numbers are clamped, even 99999999999, which exceeds 32 bits. Empty text, a word and " 7"
    // with its blank come back unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"4", "4"},  {"0", "0"}, {"59", "59"},     {"60", "59"},          {"3600", "59"},
        {"-1", "0"}, {"", ""},   {"soon", "soon"}, {"99999999999", "59"}, {" 7", " 7"},
    };
    for (const auto& [stored, read] : cases) {
        HandStore store;
        store.wake = stored;
        WriteAll(Path("Archive.txt"), store.Bytes());
        SchedulerEngine engine;
        ASSERT_EQ(engine.LoadStoreFile(Path("Archive.txt")).outcome, StoreOutcome::Loaded)
            << stored;
        EXPECT_EQ(engine.m_strWakeDelay, read) << "stored " << stored;
    }
}

TEST_F(WakeDelayLoad, ANewStoreStartsWithOneSecond) {
    SchedulerEngine engine;
    // No file was written first, so the load reports New rather than a failure.
    EXPECT_EQ(engine.LoadStoreFile(Path("Archive.txt")).outcome, StoreOutcome::New);
    EXPECT_EQ(engine.m_strWakeDelay, "1");
}

}  // namespace
