// Starting real programs (arguments, working directory, descriptors, zombies, failures) and writing
// runs.log from many writers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <thread>

#include "CommandLine.h"
#include "ProcessStart.h"
#include "RunsLog.h"
#include "StoreTestSupport.h"
#include "WaitFor.h"

namespace fs = std::filesystem;
using platform::SplitCommandLine;

namespace {

using Args = std::vector<std::string>;

TEST(SplitCommandLine, FollowsTheWindowsRules) {
    struct Case {
        const char* line;
        Args args;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  lead  and   trail  ", {"lead", "and", "trail"}},
        {R"("a b" c)", {"a b", "c"}},
        {R"(x"a b"y)", {"xa by"}},
        {R"("")", {""}},
        {R"(a "" b)", {"a", "", "b"}},
        {R"(a\b\\c)", {R"(a\b\\c)"}},      // backslashes not before a quote
        {R"(a\"b)", {R"(a"b)"}},           // 1 backslash + quote: literal quote
        {R"(a\\"b c")", {R"(a\b c)"}},     // 2 backslashes + quote: one, quote toggles
        {R"(a\\\"b)", {R"(a\"b)"}},        // 3: one backslash and a literal quote
        {R"(a\\\\"b c")", {R"(a\\b c)"}},  // 4: two, quote toggles
        {R"("c:\program files\x\" y)", {R"(c:\program files\x" y)"}},
        {R"("say ""hi"" now")", {R"(say "hi" now)"}},  // "" inside quotes: one quote
        {"\"line\r\nbreak\" next", {"line\r\nbreak", "next"}},
        {R"("unterminated part)", {"unterminated part"}},
        {R"(trailing\)", {R"(trailing\)"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

class ProcessStartTest : public TempDirTest {
  protected:
    // A script that writes its arguments, one per line, and its working directory to `out`.
    std::string EchoScript(const std::string& out) {
        std::string script = Path("echo.sh");
        WriteAll(script,
                 "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"" + out +
                     ".part\" && mv \"" + out + ".part\" \"" + out + "\"\n");
        chmod(script.c_str(), 0755);
        return script;
    }
};

TEST_F(ProcessStartTest, StartsWithExactArgumentsAndWorkingDirectory) {
    const std::string out = Path("out.txt");
    fs::create_directory(Path("wd"));
    const auto result =
        platform::StartDetached({EchoScript(out), "a b", "$HOME", "x;y|z", "\"q\""}, Path("wd"));
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.error, 0);
    ASSERT_TRUE(WaitForFile(out));
    EXPECT_EQ(ReadAll(out), fs::canonical(Path("wd")).string() + "\na b\n$HOME\nx;y|z\n\"q\"\n");
}

// Descriptors of ours never reach the started program, close-on-exec or not.
TEST_F(ProcessStartTest, NoDescriptorOfOursIsInherited) {
    const int fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 3);
    const std::string out = Path("fd.txt");
    const std::string check = "if [ -e /proc/$$/fd/" + std::to_string(fd) +
                              " ]; then echo leaked; else echo clean; fi >" + out + ".part; mv " +
                              out + ".part " + out;
    ASSERT_TRUE(platform::StartDetached({"sh", "-c", check}).started);
    ASSERT_TRUE(WaitForFile(out));
    EXPECT_EQ(ReadAll(out), "clean\n");
    close(fd);
}

TEST_F(ProcessStartTest, FailedStartsAreReportedWithTheirReason) {
    WriteAll(Path("plain.txt"), "not a program");
    fs::create_directory(Path("dir"));
    struct Case {
        Args argv;
        int error;
    } cases[] = {
        {{Path("missing")}, ENOENT},
        {{Path("plain.txt")}, EACCES},
        {{Path("dir")}, EACCES},
        {{"no-such-program-anywhere"}, ENOENT},
        {{""}, ENOENT},
        {{}, ENOENT},
    };
    for (const Case& c : cases) {
        const auto result = platform::StartDetached(c.argv);
        EXPECT_FALSE(result.started) << (c.argv.empty() ? "(none)" : c.argv[0]);
        EXPECT_EQ(result.error, c.error) << (c.argv.empty() ? "(none)" : c.argv[0]);
    }
    EXPECT_EQ(platform::StartFailureText(ENOENT), "Error = : No such file or directory\n");
    EXPECT_EQ(platform::StartFailureText(EACCES), "Error = : Permission denied\n");
}

// Started programs that end are collected: none stays behind as a zombie of ours.
TEST_F(ProcessStartTest, EndedProgramsLeaveNoZombies) {
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(platform::StartDetached({"true"}).started);
    auto zombies = [] {
        int count = 0;
        for (const auto& entry : fs::directory_iterator("/proc")) {
            if (!std::isdigit(static_cast<unsigned char>(entry.path().filename().string()[0])))
                continue;
            std::string stat = ReadAll(entry.path().string() + "/stat");
            const std::size_t close = stat.rfind(')');
            if (close == std::string::npos || close + 4 > stat.size()) continue;
            const char state = stat[close + 2];
            const long parent = std::atol(stat.c_str() + close + 4);
            if (state == 'Z' && parent == getpid()) ++count;
        }
        return count;
    };
    EXPECT_TRUE(WaitFor([&] { return zombies() == 0; })) << zombies() << " zombies";
}

TEST_F(ProcessStartTest, RunToEndGivesTheExitStatus) {
    int exitCode = -1;
    EXPECT_TRUE(platform::RunToEnd({"sh", "-c", "exit 7"}, exitCode).started);
    EXPECT_EQ(exitCode, 7);
    EXPECT_FALSE(platform::RunToEnd({Path("missing")}, exitCode).started);
}

class RunsLogTest : public TempDirTest {};

TEST_F(RunsLogTest, AppendsOneLinePerCallAndKeepsTheNewestThousand) {
    EXPECT_EQ(platform::AppendRunsLog(m_dir, "Program", "started x"), "");
    platform::AppendRunsLog(m_dir, "Alarm", "Error = : No such file or directory\n");
    std::string text = ReadAll(Path("runs.log"));
    // "YYYY-MM-DD HH:MM:SS source: outcome"
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_EQ(text.substr(19, 20), " Program: started x\n");
    EXPECT_NE(text.find(" Alarm: Error = : No such file or directory\n"), std::string::npos);

    for (int i = 0; i < 1100; ++i) platform::AppendRunsLog(m_dir, "Message", std::to_string(i));
    text = ReadAll(Path("runs.log"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1000);
    EXPECT_EQ(text.find("Program"), std::string::npos);
    EXPECT_NE(text.find("Message: 100\n"), std::string::npos);
    EXPECT_EQ(text.find("Message: 99\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with(" Message: 1099\n"));
}

TEST_F(RunsLogTest, LinesFromManyWritersArriveWhole) {
    std::vector<std::thread> writers;
    writers.reserve(8);
    for (int w = 0; w < 8; ++w)
        writers.emplace_back([this, w] {
            for (int i = 0; i < 50; ++i)
                platform::AppendRunsLog(m_dir, "W" + std::to_string(w),
                                        "line " + std::to_string(i));
        });
    for (auto& t : writers) t.join();
    const std::string text = ReadAll(Path("runs.log"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 400);
    for (int w = 0; w < 8; ++w)
        EXPECT_NE(text.find(" W" + std::to_string(w) + ": line 49\n"), std::string::npos);
}

TEST_F(RunsLogTest, AMissingDirectoryIsNoError) {
    EXPECT_NE(platform::AppendRunsLog(Path("missing/dir"), "Program", "started"), "");
    EXPECT_FALSE(fs::exists(Path("missing")));
}

TEST_F(RunsLogTest, TheSourceNamesTheTaskAndItsKind) {
    EXPECT_EQ(platform::RunsLogSource("WWW", "Nightly page"), "WWW Task 'Nightly page'");
    EXPECT_EQ(platform::RunsLogSource("Alarms", ""), "Alarms Task");
}

// What stands at runs.log is never followed, waited on or read whole: each append returns
// with the reason, and the thing itself is left as it was.
TEST_F(RunsLogTest, AFifoALinkOrADeviceInItsPlaceIsRefusedAtOnce) {
    const std::string log = Path("runs.log");
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(log.c_str(), 0600), 0); }, "it is a FIFO"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", log); }, "symbolic link"},
        {"a link to a file",
         [&] {
             WriteAll(Path("elsewhere"), "kept\n");
             fs::create_symlink(Path("elsewhere"), log);
         },
         "symbolic link"},
        {"a directory", [&] { fs::create_directory(log); }, "directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(log);
        c.make();
        const std::string why = platform::AppendRunsLog(m_dir, "WWW Task 'x'", "saved");
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_NE(why.find(log), std::string::npos) << why;
    }
    EXPECT_EQ(ReadAll(Path("elsewhere")), "kept\n");
}

TEST_F(RunsLogTest, ANewFileIsPrivateAndAnOldReadableOneBecomesSo) {
    const std::string log = Path("runs.log");
    ASSERT_EQ(platform::AppendRunsLog(m_dir, "Message Task", "shown"), "");
    struct stat info {};
    ASSERT_EQ(stat(log.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    chmod(log.c_str(), 0644);
    ASSERT_EQ(platform::AppendRunsLog(m_dir, "Message Task", "closed"), "");
    ASSERT_EQ(stat(log.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// One line of a gigabyte (a sparse file: no disk is used) is trimmed away by reading a bounded
// stretch of the end; the lines after it are kept whole.
TEST_F(RunsLogTest, AHugeSingleLineIsTrimmedWithoutReadingItWhole) {
    const std::string log = Path("runs.log");
    {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t(1) << 30), 0);
        close(fd);
    }
    ASSERT_EQ(platform::AppendRunsLog(m_dir, "WWW Task 'a'", "saved"), "");
    ASSERT_EQ(platform::AppendRunsLog(m_dir, "WWW Task 'b'", "saved"), "");
    const std::string text = ReadAll(log);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text.size();
    EXPECT_NE(text.find(" WWW Task 'a': saved\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with(" WWW Task 'b': saved\n"));
    EXPECT_EQ(text.find('\0'), std::string::npos);
}

// A last line without its end (a writer killed mid-line) does not swallow the next line; an
// outcome of many kilobytes is cut to a line of bounded length.
TEST_F(RunsLogTest, ACutLastLineAndAnEndlessOutcomeStayOneLineEach) {
    WriteAll(Path("runs.log"), "2026-01-01 00:00:00 WWW Task: half a li");
    ASSERT_EQ(platform::AppendRunsLog(m_dir, "Email Task", std::string(100000, 'x')), "");
    const std::string text = ReadAll(Path("runs.log"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_TRUE(text.starts_with("2026-01-01 00:00:00 WWW Task: half a li\n"));
    EXPECT_TRUE(text.ends_with("xx...\n"));
    EXPECT_LE(text.size(), 40 + platform::kRunsLogMaxLineBytes + 1);
}

}  // namespace
