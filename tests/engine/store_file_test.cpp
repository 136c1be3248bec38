// The store file: its length-prefixed texts, a hand-written store read value by value, new, damaged
// and failed saves, and the protected password.
#include <gtest/gtest.h>

#include "PasswordProtection.h"
#include "SchedulerEngine.h"
#include "StoreFile.h"
#include "StoreTestSupport.h"

namespace {

// Checks the binary store format from both sides: texts the program encodes are compared with
// hand-built bytes, and hand-built images go through the loader. The encoding tests need no file.
// The StoreTest cases write an image under a temporary path, load it into a SchedulerEngine, then
// check its members or save it again and compare the bytes. The format has no field names, so a
// value is known only by its position: tag, task count, suspend flag, table cells, log count, log
// lines, remembered values, wake delay.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    // The values come in as int because a list of char would reject 0xFF as a narrowing conversion
    // where char is signed. Appending one at a time also keeps zero bytes, at which a string built
    // from a literal would end.
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

TEST(StoreString, LengthFormsAtTheirBoundaries) {
    // A length up to 254 takes one byte. From 255 on, FF is followed by two bytes, low byte first,
    // and from 65534 on, FF FF FF by four: 70000 is 0x11170, written 70 11 01 00. The middle form
    // stops at 65533 because 65534 would come out as FF FE FF, the marker of a 16-bit text.
    struct Case {
        std::size_t length;
        std::string prefix;
    } cases[] = {
        {0, Bytes({0x00})},
        {254, Bytes({0xFE})},
        {255, Bytes({0xFF, 0xFF, 0x00})},
        {65533, Bytes({0xFF, 0xFD, 0xFF})},
        {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendStoreString(out, std::string(c.length, 'x'));
        ASSERT_EQ(out.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(out.substr(0, c.prefix.size()), c.prefix) << c.length;
    }
}

// Reads a hand-made image whose format tag uses the given encoded form.
std::string TagReadFrom(const std::string& encodedTag) {
    HandStore hand;
    std::string image = hand.Bytes();
    image.replace(0, 14, encodedTag);  // the hand tag is 1 + 13 bytes
    StoreContents contents;
    // Everything behind the tag is unchanged, so a Loaded outcome also shows that the reader
    // consumed exactly the encoded tag. One byte too many or too few would shift all later values.
    StoreLoadResult result = ParseStore(image, contents);
    EXPECT_EQ(result.outcome, StoreOutcome::Loaded) << result.expected;
    return contents.formatTag;
}

TEST(StoreString, ReadsEveryLengthFormAndTheSixteenBitForm) {
    EXPECT_EQ(TagReadFrom(Bytes({0xFF, 0xFF, 0x00}) + std::string(255, 'a')),
              std::string(255, 'a'));
    EXPECT_EQ(TagReadFrom(Bytes({0xFF, 0xFD, 0xFF}) + std::string(65533, 'b')),
              std::string(65533, 'b'));
    EXPECT_EQ(
        TagReadFrom(Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}) + std::string(65534, 'c')),
        std::string(65534, 'c'));
    // 16-bit form: marker FF FE FF, then the character count, then UTF-16LE:
    // "Aé€" and a surrogate pair for U+1F600.
    std::string wide =
        Bytes({0xFF, 0xFE, 0xFF, 0x05, 'A', 0, 0xE9, 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE});
    // The count of 5 is in UTF-16 units, not characters: the pair D83D DE00 uses two of them and
    // becomes a single four-byte UTF-8 sequence.
    EXPECT_EQ(TagReadFrom(wide), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // A long 16-bit text: the marker followed by the 3-byte length form.
    std::string longWide = Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01});
    for (int i = 0; i < 300; ++i) longWide += Bytes({'z', 0});
    EXPECT_EQ(TagReadFrom(longWide), std::string(300, 'z'));
}

class StoreTest : public TempDirTest {};

TEST_F(StoreTest, EmptyTableSavedMatchesTheHandImageAndLoadsBack) {
    SchedulerEngine engine;
    engine.m_strFormatTag = kFormatTag;
    engine.SetTaskCount(0);
    engine.m_strSuspendAll = "No";
    engine.m_strWakeDelay = "1";
    ASSERT_TRUE(engine.SaveStoreFile(Path("Archive.txt")).ok);
    HandStore hand;
    const std::string bytes = ReadAll(Path("Archive.txt"));
    EXPECT_EQ(bytes, hand.Bytes());
    // In file order: the tag, the count "0", "No", the table cells, the log count "0", eight empty
    // remembered values of one byte each, and the wake delay "1".
    EXPECT_EQ(bytes.size(), 14u + 2 + 3 + 28200 + 2 + 8 + 2);
    EXPECT_EQ(engine.m_taskTable.cell(0, 5), "NoData");  // the fill stays in memory

    SchedulerEngine loaded;
    EXPECT_EQ(loaded.LoadStoreFile(Path("Archive.txt")).outcome, StoreOutcome::Loaded);
    EXPECT_EQ(loaded.m_strTaskCount, "0");
    EXPECT_EQ(loaded.m_taskTable.cell(99, 39), "NoData");
    EXPECT_TRUE(loaded.m_logLines.empty());
}

TEST_F(StoreTest, HandWrittenStoreLoadsEveryValueInOrder) {
    HandStore hand;
    hand.count = "2";
    hand.suspend = "Yes";
    hand.rows[1][TaskTitle] = "Nightly";
    hand.rows[1][TaskType] = "Message";
    // An empty cell has to come back empty, distinct from the "NoData" filler.
    hand.rows[2][Param1] = "";
    hand.log = {"line one", "line two"};
    hand.remembered = {"a", "e", "w", "p", "l", "wp", "mail", "proxy"};
    hand.wake = "7";
    WriteAll(Path("Archive.txt"), hand.Bytes());

    SchedulerEngine engine;
    // Loading adds the stored lines behind those already in the log, so this one must stay first.
    engine.m_logLines = {"kept"};
    ASSERT_EQ(engine.LoadStoreFile(Path("Archive.txt")).outcome, StoreOutcome::Loaded);
    EXPECT_EQ(engine.m_nTaskCount, 2);
    EXPECT_EQ(engine.m_strSuspendAll, "Yes");
    EXPECT_EQ(engine.m_taskTable.cell(1, TaskTitle), "Nightly");
    EXPECT_EQ(engine.m_taskTable.cell(2, Param1), "");
    EXPECT_EQ(engine.m_logLines, (std::vector<std::string>{"kept", "line one", "line two"}));
    EXPECT_EQ(engine.m_strExcelPath, "e");
    EXPECT_EQ(engine.m_strProxyServer, "proxy");
    EXPECT_EQ(engine.m_strWakeDelay, "7");
}

TEST_F(StoreTest, MissingOrEmptyStoreIsANewInstallation) {
    WriteAll(Path("empty.txt"), "");
    for (const char* name : {"missing.txt", "empty.txt"}) {
        SchedulerEngine engine;
        StoreLoadResult result = engine.LoadStoreFile(Path(name));
        EXPECT_EQ(result.outcome, StoreOutcome::New) << name;
        EXPECT_EQ(engine.m_nTaskCount, 0);
        EXPECT_EQ(engine.m_strWakeDelay, "1");
    }
}

// The reported offset is where the unreadable value starts, not where the bytes run out. With a
// count of "1", the first cell starts at 14 + 2 + 3 = 19, so a cut at 25 still reports 19. Both
// cuts at the wake delay report the same place for that reason.
TEST_F(StoreTest, DamagedStoreIsReportedWithItsOffsetAndChangesNothing) {
    HandStore hand;
    hand.count = "1";
    hand.rows[1][TaskTitle] = "Backup";
    hand.log = {"a log line"};
    const std::string whole = hand.Bytes();
    struct Case {
        std::string name;
        std::string bytes;
        std::uint64_t offset;
    } cases[] = {
        {"cut inside the tag", whole.substr(0, 5), 0},
        {"cut after the tag", whole.substr(0, 14), 14},
        {"cut inside a cell", whole.substr(0, 25), 19},
        {"cut before the wake delay", whole.substr(0, whole.size() - 2), whole.size() - 2},
        {"cut inside the wake delay", whole.substr(0, whole.size() - 1), whole.size() - 2},
        {"length past the end", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}) + "abc", 0},
        {"garbage after the end", whole + "xyz", whole.size()},
    };
    for (const Case& c : cases) {
        WriteAll(Path("Archive.txt"), c.bytes);
        SchedulerEngine engine;
        StoreLoadResult result = engine.LoadStoreFile(Path("Archive.txt"));
        EXPECT_EQ(result.outcome, StoreOutcome::Damaged) << c.name;
        EXPECT_EQ(result.offset, c.offset) << c.name;
        EXPECT_NE(result.message.find(Path("Archive.txt")), std::string::npos) << c.name;
        EXPECT_NE(result.message.find("offset " + std::to_string(c.offset)), std::string::npos)
            << result.message;
        // The stored count is 1 and most of these images break only after it, so zero here shows
        // that values read before the damage were not kept.
        EXPECT_EQ(engine.m_nTaskCount, 0) << c.name;
        EXPECT_TRUE(engine.m_logLines.empty()) << c.name;
        EXPECT_EQ(engine.m_taskTable.cell(1, TaskTitle), "") << c.name;
    }
}

TEST_F(StoreTest, CountsOutOfRangeStayInsideTheTable) {
    struct Case {
        std::string count;
        int tasks;
    } cases[] = {{"150", 99}, {"-5", 0}, {"99", 99}, {"abc", 0}, {"99999999999", 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored task count " + c.count);
        HandStore hand;
        hand.count = c.count;
        WriteAll(Path("Archive.txt"), hand.Bytes());
        SchedulerEngine engine;
        ASSERT_EQ(engine.LoadStoreFile(Path("Archive.txt")).outcome, StoreOutcome::Loaded);
        EXPECT_EQ(engine.m_nTaskCount, c.tasks) << c.count;
        // The text form of the count must be corrected along with the number, since a save of the
        // old text would bring the bad count back.
        EXPECT_EQ(DecimalValue(engine.m_strTaskCount), c.tasks) << c.count;
        // For "-5" and "abc" this asks for the removal of row 0, for "150" of row 99: the two ends
        // of the table.
        engine.RemoveTaskRow(engine.m_nTaskCount);
        // The append may succeed or be refused. The check fails only if it succeeds and takes the
        // count past 99.
        EXPECT_FALSE(engine.AppendTaskRow(NoDataRow()) && engine.m_nTaskCount > 99);
    }

    // A log count larger than the file could hold is damage, found without allocating for it.
    HandStore hand;
    hand.logCount = "2000000000";
    WriteAll(Path("Archive.txt"), hand.Bytes());
    SchedulerEngine engine;
    EXPECT_EQ(engine.LoadStoreFile(Path("Archive.txt")).outcome, StoreOutcome::Damaged);

    // A negative log count reads no lines.
    hand.logCount = "-3";
    WriteAll(Path("Archive.txt"), hand.Bytes());
    // The engine that just met the damaged file is used again, so a failed load must leave it able
    // to load a good one.
    EXPECT_EQ(engine.LoadStoreFile(Path("Archive.txt")).outcome, StoreOutcome::Loaded);
    EXPECT_TRUE(engine.m_logLines.empty());
}

TEST_F(StoreTest, RowRemovalShiftsAndFreesTheLastRow) {
    SchedulerEngine engine;
    for (const char* title : {"one", "two", "three"}) {
        TaskRow row;
        row[TaskTitle] = title;
        ASSERT_TRUE(engine.AppendTaskRow(row));
    }
    engine.RemoveTaskRow(1);
    EXPECT_EQ(engine.m_strTaskCount, "2");
    EXPECT_EQ(engine.m_taskTable.cell(1, TaskTitle), "two");
    EXPECT_EQ(engine.m_taskTable.cell(2, TaskTitle), "three");
    // Rows 2 and 3 moved up by one, and the vacated last row must hold filler rather than a second
    // copy of "three".
    EXPECT_EQ(engine.m_taskTable[3], NoDataRow());
    engine.RemoveTaskRow(1);
    engine.RemoveTaskRow(1);
    EXPECT_EQ(engine.m_strTaskCount, "0");
    EXPECT_EQ(engine.m_taskTable[1], NoDataRow());

    // Tasks are numbered from 1 and row 0 is not one of them, so a table with rows 0 to 99 takes
    // 99 tasks and refuses the hundredth.
    for (int i = 0; i < 99; ++i) ASSERT_TRUE(engine.AppendTaskRow(TaskRow{}));
    EXPECT_FALSE(engine.AppendTaskRow(TaskRow{}));
    EXPECT_EQ(engine.m_nTaskCount, 99);
}

TEST_F(StoreTest, FtpPasswordIsStoredProtectedAndReadBack) {
    HandStore hand;
    hand.count = "1";
    hand.rows[1][TaskType] = "FTP";
    hand.rows[1][Param8] = "s3cret-pass";
    // This row lies beyond the task count of 1 but is still written, so its text can be looked for
    // in the saved file.
    hand.rows[2][TaskType] = "Message";
    hand.rows[2][Param8] = "not-a-password";
    WriteAll(Path("clear.txt"), hand.Bytes());

    SchedulerEngine engine;
    ASSERT_EQ(engine.LoadStoreFile(Path("clear.txt")).outcome, StoreOutcome::Loaded);
    EXPECT_EQ(engine.m_taskTable.cell(1, Param8), "s3cret-pass");  // clear text read as is
    ASSERT_TRUE(engine.SaveStoreFile(Path("first.txt")).ok);
    ASSERT_TRUE(engine.SaveStoreFile(Path("second.txt")).ok);

    const std::string saved = ReadAll(Path("first.txt"));
    EXPECT_EQ(saved.find("s3cret-pass"), std::string::npos);
    EXPECT_NE(saved.find(kProtectedPasswordPrefix), std::string::npos);
    EXPECT_NE(saved.find("not-a-password"), std::string::npos);  // only FTP rows hold one
    EXPECT_EQ(saved, ReadAll(Path("second.txt")));               // deterministic

    // The save has created the key file, which only its owner may read or write. The mask drops
    // the file type bits from the mode.
    struct stat st {};
    ASSERT_EQ(stat(PasswordKeyPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    SchedulerEngine again;
    ASSERT_EQ(again.LoadStoreFile(Path("first.txt")).outcome, StoreOutcome::Loaded);
    EXPECT_EQ(again.m_taskTable.cell(1, Param8), "s3cret-pass");
}

TEST_F(StoreTest, FailedSaveReportsWhyAndKeepsTheOldFile) {
    HandStore hand;
    hand.count = "1";
    hand.rows[1][TaskType] = "FTP";
    hand.rows[1][Param8] = "pw";
    const std::string original = hand.Bytes();
    WriteAll(Path("Archive.txt"), original);
    SchedulerEngine engine;
    ASSERT_EQ(engine.LoadStoreFile(Path("Archive.txt")).outcome, StoreOutcome::Loaded);

    // No key can be created: the save refuses rather than write the password in the clear.
    WriteAll(Path("not-a-dir"), "x");
    // The parent of this key path is a regular file, so nothing can be created below it. The FTP
    // row is what makes the save need a key.
    setenv("VANTRELL_KEY_FILE", Path("not-a-dir/store.key").c_str(), 1);
    StoreSaveResult result = engine.SaveStoreFile(Path("Archive.txt"));
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find(Path("Archive.txt")), std::string::npos);
    EXPECT_EQ(ReadAll(Path("Archive.txt")), original);

    // A missing directory names the file and the system's reason.
    setenv("VANTRELL_KEY_FILE", Path("keys/store.key").c_str(), 1);
    result = engine.SaveStoreFile(Path("no-such-dir/Archive.txt"));
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("No such file or directory"), std::string::npos)
        << result.message;
}

}  // namespace
