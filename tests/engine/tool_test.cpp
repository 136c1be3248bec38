// vantrell-tool copy and dump on hand-written stores, and how it refuses damaged, missing and held
// stores and bad arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>

#include "InstanceLock.h"
#include "StoreTestSupport.h"
#include "TaskTable.h"

namespace {

// Each test writes its stores into a fresh temporary directory, runs the tool there as a separate
// process through a shell, and judges it by exit code, captured text and the files left behind.
// HandStore builds the input bytes, so the expected output can be derived from the same object
// rather than from the tool. The exit codes tested are 0 for success, 1 for a store that is
// refused and 2 for a usage error. IsUtf8 is a separate decoder used to check dump output as a
// whole.
struct ToolRun {
    int exitCode;
    std::string output;  // standard output and standard error together
};

// A generous time limit: an input that blocks the tool must fail the test, not hang it.
ToolRun RunTool(const std::string& arguments) {
    // The arguments go to the shell as they stand, so a caller must quote a value that contains
    // blanks. On expiry timeout exits with 124, which matches none of the codes the tests expect.
    std::string command =
        "timeout 60 " + std::string(VANTRELL_TOOL_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // pclose waits for the child and returns a wait status, not an exit code, so it has to be
    // unpacked; -1 stands for an end by signal.
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class ToolTest : public TempDirTest {};

TEST_F(ToolTest, CopyReproducesAHandWrittenStoreAfterTheNoDataFill) {
    HandStore hand;
    hand.count = "1";
    // Forty empty cells make the whole row subject to the fill; the two cells set next must
    // survive it.
    hand.rows[1] = std::vector<std::string>(40, "");
    hand.rows[1][TaskTitle] = "Copy photos";
    hand.rows[1][TaskType] = "Basic Archive";
    // A single empty cell in another row shows that the fill is not limited to the row of the
    // counted task.
    hand.rows[7][3] = "";
    hand.log = {"Mon, 03/22/1999, 02:05 PM :  Vantrell Started"};
    hand.remembered[6] = "smtp.example.org";
    WriteAll(Path("in.txt"), hand.Bytes());

    ToolRun run = RunTool(Path("in.txt") + " " + Path("out.txt"));
    EXPECT_EQ(run.exitCode, 2) << "a missing command name is a usage error";
    run = RunTool("copy " + Path("in.txt") + " " + Path("out.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // The expected image differs from the input in the empty row cells alone, so the byte
    // comparison also proves that count, log and remembered values pass through unchanged.
    HandStore filled = hand;
    for (auto& row : filled.rows)
        for (auto& cell : row)
            if (cell.empty()) cell = "NoData";
    EXPECT_EQ(ReadAll(Path("out.txt")), filled.Bytes());
}

TEST_F(ToolTest, DamagedInputIsRefusedAndNothingIsWritten) {
    HandStore hand;
    std::string bytes = hand.Bytes();
    // Keeping the first 3000 bytes cuts the image off before its end; the message must then give
    // an offset.
    WriteAll(Path("in.txt"), bytes.substr(0, 3000));
    ToolRun run = RunTool("copy " + Path("in.txt") + " " + Path("out.txt"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("offset"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));

    run = RunTool("check " + Path("in.txt"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(Path("in.txt")), std::string::npos);

    WriteAll(Path("good.txt"), bytes);
    run = RunTool("check " + Path("good.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // A good store gets a single line of output, counted by its newline.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1);
}

TEST_F(ToolTest, DumpShowsEverythingButThePassword) {
    HandStore hand;
    hand.count = "1";
    hand.rows[1][TaskTitle] = "Upload \"site\"";
    hand.rows[1][TaskType] = "FTP";
    hand.rows[1][Param8] = "hunter2";
    hand.log = {"first line"};
    hand.remembered[7] = "proxy.local";
    hand.wake = "5";
    WriteAll(Path("in.txt"), hand.Bytes());
    ToolRun run = RunTool("dump " + Path("in.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The expected pieces are JSON text, so the quotes in the title must come out escaped, while
    // the password cell shows asterisks instead of its value.
    for (const char* expected :
         {"\"formatTag\": \"VantrellWin10\"", "\"TaskTitle\": \"Upload \\\"site\\\"\"",
          "\"Param8\": \"********\"", "\"first line\"", "\"m_strProxyServer\": \"proxy.local\"",
          "\"wakeDelay\": \"5\"", "\"suspendAll\": \"No\""}) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
    }
    // Searches standard error too, since RunTool merges both streams.
    EXPECT_EQ(run.output.find("hunter2"), std::string::npos);
}

// True when text is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the number of continuation bytes; a stray continuation byte such as
        // 0x80, or 0xFF, matches no pattern and yields -1.
        const int extra = c < 0x80             ? 0
                          : (c & 0xE0) == 0xC0 ? 1
                          : (c & 0xF0) == 0xE0 ? 2
                          : (c & 0xF8) == 0xF0 ? 3
                                               : -1;
        // The bytes left include the lead byte, so they must exceed extra: E2 82 at the end leaves
        // 2 with extra 2 and fails. This also keeps text[i + k] in range.
        if (extra < 0 || text.size() - i <= static_cast<std::size_t>(extra)) return false;
        // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three continuation bytes.
        std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Smallest code point that needs each length. C0 AF decodes to 0x2F, below 0x80, so it is
        // overlong.
        static const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

TEST_F(ToolTest, DumpOfEightBitCellsIsValidUtf8) {
    HandStore hand;
    hand.count = "1";
    hand.rows[1][TaskTitle] = "Caf\xE9 \x80\xFF";  // single-byte code page text
    hand.rows[1][TaskType] = "Message";
    hand.rows[1][Param1] = "Z\xC3\xBCrich \xE2\x82\xAC";  // already UTF-8: kept as it is
    // A sequence cut short and an overlong one: each has two bad bytes, so two replacement
    // characters are expected for each.
    hand.log = {"cut \xE2\x82", "overlong \xC0\xAF"};
    hand.remembered[0] = "C:\\Programme\\\xC4nderung";
    WriteAll(Path("in.txt"), hand.Bytes());
    ToolRun run = RunTool("dump " + Path("in.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(IsUtf8(run.output)) << run.output;
    // Bytes that are not UTF-8 read as the window shows them: a replacement character for each.
    const std::string r = "\xEF\xBF\xBD";
    for (const std::string& expected :
         {"\"Caf" + r + " " + r + r + "\"", std::string("\"Z\xC3\xBCrich \xE2\x82\xAC\""),
          "\"cut " + r + r + "\"", "\"overlong " + r + r + "\""}) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
    }
    // The stored single backslash appears doubled because the dump escapes it.
    EXPECT_NE(run.output.find("Programme\\\\" + r + "nderung"), std::string::npos) << run.output;
}

// A mistyped, empty or special input never reaches a store; copy then writes nothing.
TEST_F(ToolTest, MissingEmptyAndNonRegularInputsAreRefused) {
    HandStore victim;
    victim.count = "1";
    victim.rows[1][TaskTitle] = "Precious";
    const std::string victimBytes = victim.Bytes();
    WriteAll(Path("empty.txt"), "");
    std::filesystem::create_directory(Path("folder"));
    // Nothing ever writes to this FIFO, so a plain open for reading would block until the time
    // limit.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    struct Case {
        std::string input;
        std::string reason;
    } inputs[] = {
        {Path("typo.txt"), "no such file"},
        {Path("empty.txt"), "empty"},
        {Path("folder"), "is a directory"},
        {Path("fifo"), "FIFO"},
        {"/dev/zero", "device"},
    };
    // Single quotes keep each date one argument when the shell splits the command.
    const std::string range = " --from 'Mon Mar 22 10:00:00 1999' --to 'Mon Mar 22 10:01:00 1999'";
    for (const Case& c : inputs) {
        for (const std::string& command :
             {"check " + c.input, "dump " + c.input, "list " + c.input,
              "copy " + c.input + " " + Path("victim.txt"),
              "simulate " + c.input + range + " --out " + Path("victim.txt")}) {
            // Rewritten before each command, so a failure in one run cannot spill over into the
            // next.
            WriteAll(Path("victim.txt"), victimBytes);
            ToolRun run = RunTool(command);
            EXPECT_EQ(run.exitCode, 1) << command << "\n" << run.output;
            EXPECT_NE(run.output.find(c.input), std::string::npos) << command << "\n" << run.output;
            EXPECT_NE(run.output.find(c.reason), std::string::npos) << command << "\n"
                                                                    << run.output;
            EXPECT_EQ(run.output.find("complete"), std::string::npos) << command;
            EXPECT_EQ(ReadAll(Path("victim.txt")), victimBytes) << command;
        }
    }
}

// A running program holds the lock beside its store; a tool write there would be undone by the
// program's next save, so the tool refuses. The lock sits beside a symlinked store's target.
TEST_F(ToolTest, CopyAndSimulateRefuseAStoreARunningProgramHolds) {
    HandStore in;
    in.count = "1";
    in.rows[1][TaskTitle] = "New";
    WriteAll(Path("in.txt"), in.Bytes());
    HandStore held;
    held.rows[1][TaskTitle] = "Held";
    std::filesystem::create_directory(Path("Programs"));
    // The lock name is built from the real file's path, so writing through link.txt must resolve
    // the link first to find it.
    const std::string target = Path("Programs/Archive.txt");
    WriteAll(target, held.Bytes());
    std::filesystem::create_symlink(target, Path("link.txt"));
    const std::string range = " --from 'Mon Mar 22 10:00:00 1999' --to 'Mon Mar 22 10:01:00 1999'";
    {
        // Held by the test process while the tool runs in another; the inner block ends its
        // lifetime before the last copy.
        platform::InstanceLock running;
        ASSERT_TRUE(running.Acquire(target + ".lock"));
        for (const std::string& out : {target, Path("link.txt")}) {
            for (const std::string& command :
                 {"copy " + Path("in.txt") + " " + out,
                  "simulate " + Path("in.txt") + range + " --out " + out}) {
                ToolRun run = RunTool(command);
                EXPECT_EQ(run.exitCode, 1) << command << "\n" << run.output;
                EXPECT_NE(run.output.find("running"), std::string::npos) << run.output;
                EXPECT_EQ(ReadAll(target), held.Bytes()) << command;
            }
        }
    }
    // The same copy now succeeds, which shows that the lock alone caused the refusals.
    ToolRun run = RunTool("copy " + Path("in.txt") + " " + target);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(ReadAll(target).find("New"), std::string::npos);
}

TEST_F(ToolTest, BadArgumentsGiveUsage) {
    // No command, an unknown one, too few paths, and one path too many.
    for (const char* args : {"", "frobnicate x", "dump", "copy onlyone", "check a b"}) {
        ToolRun run = RunTool(args);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_NE(run.output.find("usage"), std::string::npos) << args;
    }
}

}  // namespace
