// The compact activity log: every line comes back as it went in, whatever its length form and
// wherever it lies between the marks; a load takes the file's lines (and keeps reading lines
// that are not in the shortest form or are 16-bit text), and a save writes them back.
#include <gtest/gtest.h>

#include "ActivityLogLines.h"
#include "SchedulerEngine.h"
#include "StoreFile.h"
#include "StoreTestSupport.h"

namespace {

// Line i of the tests: its length cycles through the three length forms and their edges.
std::string LineNumbered(std::size_t i) {
    static const std::size_t lengths[] = {0, 1, 30, 254, 255, 65533, 65534, 70000};
    const std::size_t length = lengths[i % (sizeof lengths / sizeof lengths[0])];
    std::string line = std::to_string(i) + ":";
    line.resize(std::max(length, line.size()), static_cast<char>('a' + i % 26));
    if (length < line.size()) line.resize(length);
    return line;
}

std::vector<std::string> Lines(std::size_t count) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) lines.push_back(LineNumbered(i));
    return lines;
}

void ExpectLines(const ActivityLogLines& log, const std::vector<std::string>& lines) {
    ASSERT_EQ(log.size(), lines.size());
    std::size_t i = 0;
    for (auto it = log.begin(); it != log.end(); ++it, ++i) ASSERT_EQ(it.View(), lines[i]) << i;
    for (i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(log.View(i), lines[i]) << i;
        ASSERT_EQ(log.At(i).View(), lines[i]) << i;
    }
    if (!lines.empty()) {
        EXPECT_EQ(log.back(), lines.back());
    }
    EXPECT_TRUE(log == lines);
}

TEST(ActivityLogLines, GivesBackEveryLineAcrossTheMarksInTheStoresForm) {
    const std::vector<std::string> lines = Lines(3 * ActivityLogLines::kMarkEvery + 5);
    ActivityLogLines log;
    std::string stored;
    for (const std::string& line : lines) {
        log.push_back(line);
        AppendStoreString(stored, line);
        ASSERT_EQ(log.back(), line);
    }
    ExpectLines(log, lines);
    EXPECT_EQ(log.StoredBytes(), stored);
    EXPECT_EQ(std::vector<std::string>(log), lines);
}

TEST(ActivityLogLines, ResizeAppendAndClear) {
    const std::vector<std::string> lines = Lines(2 * ActivityLogLines::kMarkEvery + 3);
    for (const std::size_t keep : {std::size_t(1), ActivityLogLines::kMarkEvery,
                                   ActivityLogLines::kMarkEvery + 1, lines.size() - 1}) {
        SCOPED_TRACE(keep);
        ActivityLogLines log(lines);
        log.resize(keep);
        std::vector<std::string> expected(lines.begin(), lines.begin() + static_cast<long>(keep));
        ExpectLines(log, expected);
        // Lines added after a cut follow the kept ones.
        log.push_back("after the cut");
        log.resize(keep + 3, "filled");
        expected.insert(expected.end(), {"after the cut", "filled", "filled"});
        ExpectLines(log, expected);
    }
    ActivityLogLines first(Lines(70)), second{"x", "", "y"};
    first.Append(std::move(second));
    std::vector<std::string> both = Lines(70);
    both.insert(both.end(), {"x", "", "y"});
    ExpectLines(first, both);
    // Append promises to leave its source empty, which is what is checked here.
    EXPECT_TRUE(second.empty());  // NOLINT(bugprone-use-after-move)
    first.clear();
    EXPECT_TRUE(first.empty());
    EXPECT_LT(first.MemoryBytes(), 64u);  // the memory went back
    first.push_back("again");
    ExpectLines(first, {"again"});
}

class ActivityLogStore : public TempDirTest {};

// Hand-written bytes of lines that a load cannot keep as they stand.
std::string UnusualLines() {
    std::string bytes;
    bytes += std::string("\xFF\x05\x00", 3) + "hello";  // 8-bit, length in the 16-bit form
    bytes += std::string("\xFF\xFE\xFF\x02", 4) + std::string("A\0\xE9\0", 4);  // 16-bit "Aé"
    return bytes;
}

TEST_F(ActivityLogStore, LoadTakesTheLinesAndASaveWritesThemBack) {
    HandStore hand;
    hand.log = {"first", "", std::string(200, 'w'), "last"};
    const std::string plain = hand.Bytes();
    // The same store with the two unusual lines after "first".
    hand.logCount = "6";
    std::string unusual = hand.Bytes();
    unusual.insert(unusual.find(Short("first")) + 6, UnusualLines());
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"every line as it stands", plain, {"first", "", std::string(200, 'w'), "last"}},
        {"lines to be read into the log's form",
         unusual,
         {"first", "hello", "A\xC3\xA9", "", std::string(200, 'w'), "last"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(Path("Archive.txt"), c.bytes);
        SchedulerEngine engine;
        ASSERT_EQ(engine.LoadStoreFile(Path("Archive.txt")).outcome, StoreOutcome::Loaded);
        ExpectLines(engine.m_logLines, c.lines);
        // A line added after the load goes after the file's lines, not after what followed them.
        engine.m_logLines.push_back("added");
        ASSERT_TRUE(engine.SaveStoreFile(Path("Saved.txt")).ok);
        SchedulerEngine again;
        ASSERT_EQ(again.LoadStoreFile(Path("Saved.txt")).outcome, StoreOutcome::Loaded);
        std::vector<std::string> expected = c.lines;
        expected.push_back("added");
        ExpectLines(again.m_logLines, expected);
        EXPECT_EQ(again.m_remembered.mailServer, "");
        EXPECT_EQ(again.m_strWakeDelay, "1");
    }
    // Without the added line, the save gives the file back byte for byte.
    WriteAll(Path("Archive.txt"), plain);
    SchedulerEngine engine;
    ASSERT_EQ(engine.LoadStoreFile(Path("Archive.txt")).outcome, StoreOutcome::Loaded);
    ASSERT_TRUE(engine.SaveStoreFile(Path("Saved.txt")).ok);
    EXPECT_EQ(ReadAll(Path("Saved.txt")), plain);
}

TEST_F(ActivityLogStore, ASalvageKeepsTheCompleteLinesAndTakesNewOnes) {
    HandStore hand;
    hand.log = Lines(200);
    for (std::string& line : hand.log) line.resize(std::min<std::size_t>(line.size(), 200));
    std::string bytes = hand.Bytes();
    bytes.resize(bytes.find(Short(hand.log[150])) + 3);  // line 151 is cut
    WriteAll(Path("Archive.txt"), bytes);
    SchedulerEngine engine;
    const StoreLoadResult result = engine.LoadStoreFile(Path("Archive.txt"), true);
    ASSERT_EQ(result.outcome, StoreOutcome::Damaged);
    EXPECT_EQ(result.logLinesRecovered, 150u);
    std::vector<std::string> expected(hand.log.begin(), hand.log.begin() + 150);
    ExpectLines(engine.m_logLines, expected);
    engine.m_strLogEvent = "Startup";
    engine.AddLogLine();
    EXPECT_TRUE(engine.m_logLines.back().ends_with(" Vantrell Started"));
    EXPECT_EQ(engine.m_logLines.size(), 151u);
}

}  // namespace
