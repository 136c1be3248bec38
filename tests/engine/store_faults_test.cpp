// The store under faults: how a save treats modes, owners, links and read-only places, what a
// killed save leaves behind, file systems without anonymous files or hard links, a file-size
// limit, a huge damaged store under a memory limit, and what can be saved from a damaged store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "PasswordProtection.h"
#include "SchedulerEngine.h"
#include "StoreFile.h"
#include "StoreTestSupport.h"

namespace fs = std::filesystem;

namespace {

struct ShellRun {
    int exitCode;  // -1 when a signal ended it
    int signal;
    std::string output;
};

// Runs a shell command line (standard error joined to standard output), with a time limit.
ShellRun Shell(const std::string& command) {
    FILE* pipe = popen(("timeout -s KILL 120 sh -c '" + command + "' 2>&1").c_str(), "r");
    std::string output;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) >= 128)
        return {-1, WEXITSTATUS(status) - 128, output};  // the shell reports a signal so
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            WIFSIGNALED(status) ? WTERMSIG(status) : 0, output};
}

// VANTRELL_TOOL names another build of the tool to try these tests on.
std::string Tool() {
    const char* other = std::getenv("VANTRELL_TOOL");
    return other && *other ? other : VANTRELL_TOOL_PATH;
}

// The tool's command line with the shim making the listed calls fail.
std::string WithFaults(const std::string& calls) {
    return "VANTRELL_FAIL_CALLS=" + calls + " LD_PRELOAD=" + std::string(VANTRELL_FAULT_SHIM_PATH) +
           " ";
}

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

HandStore TasksStore(int tasks, int logLines = 0) {
    HandStore hand;
    hand.count = std::to_string(tasks);
    for (int row = 1; row <= tasks; ++row) {
        hand.rows[row][TaskTitle] = "Task " + std::to_string(row);
        hand.rows[row][TaskType] = "Message";
    }
    for (int i = 0; i < logLines; ++i) hand.log.push_back("line " + std::to_string(i + 1));
    return hand;
}

// Where row `row` of a hand-written store begins.
std::size_t RowStart(const HandStore& hand, int row) {
    std::size_t at = Short(hand.tag).size() + Short(hand.count).size() + Short(hand.suspend).size();
    for (int r = 0; r < row; ++r) {
        for (const std::string& cell : hand.rows[r]) at += Short(cell).size();
        at += Short(hand.separator).size();
    }
    return at;
}

class StoreFaultsTest : public TempDirTest {
  protected:
    // A saved store of two tasks, the engine that saved it kept for more saves.
    SchedulerEngine engine;
    void SetUp() override {
        TempDirTest::SetUp();
        WriteAll(Path("in.txt"), TasksStore(2).Bytes());
        ASSERT_EQ(engine.LoadStoreFile(Path("in.txt")).outcome, StoreOutcome::Loaded);
    }
};

TEST_F(StoreFaultsTest, SaveKeepsModeAndOwnerAndANewStoreIsPrivate) {
    const mode_t oldMask = umask(022);
    ASSERT_TRUE(engine.SaveStoreFile(Path("new.txt")).ok);
    EXPECT_EQ(ModeOf(Path("new.txt")), 0600u);

    WriteAll(Path("shared.txt"), "old");
    chmod(Path("shared.txt").c_str(), 0640);
    ASSERT_TRUE(engine.SaveStoreFile(Path("shared.txt")).ok);
    EXPECT_EQ(ModeOf(Path("shared.txt")), 0640u);
    umask(oldMask);

    if (geteuid() == 0) {
        // Saved by an administrator, the user's store stays the user's.
        ASSERT_EQ(chown(Path("shared.txt").c_str(), 4321, 8765), 0);
        ASSERT_TRUE(engine.SaveStoreFile(Path("shared.txt")).ok);
        struct stat info {};
        ASSERT_EQ(stat(Path("shared.txt").c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 4321u);
        EXPECT_EQ(info.st_gid, 8765u);
    }
}

TEST_F(StoreFaultsTest, ASymlinkedStoreIsSavedThroughToItsTarget) {
    fs::create_directories(Path("real"));
    WriteAll(Path("real/Archive.txt"), "old");
    // A relative link to a link to the store.
    fs::create_symlink("real/Archive.txt", Path("hop.txt"));
    fs::create_symlink("hop.txt", Path("link.txt"));
    ASSERT_TRUE(engine.SaveStoreFile(Path("link.txt")).ok);
    EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
    EXPECT_TRUE(fs::is_symlink(Path("hop.txt")));
    EXPECT_EQ(ReadAll(Path("real/Archive.txt")), TasksStore(2).Bytes());
    EXPECT_EQ(ResolveStorePath(Path("link.txt")), Path("real/Archive.txt"));
    EXPECT_EQ(Names(Path("real")), std::vector<std::string>{"Archive.txt"});

    // A link whose target is not there yet: the save makes the target.
    fs::create_symlink("real/Later.txt", Path("later.txt"));
    ASSERT_TRUE(engine.SaveStoreFile(Path("later.txt")).ok);
    EXPECT_TRUE(fs::is_symlink(Path("later.txt")));
    EXPECT_EQ(ReadAll(Path("real/Later.txt")), TasksStore(2).Bytes());
}

TEST_F(StoreFaultsTest, ReadOnlyFilesDirectoriesAndSpecialFilesAreSaveFailures) {
    WriteAll(Path("locked.txt"), "old");
    chmod(Path("locked.txt").c_str(), 0444);
    StoreSaveResult saved = engine.SaveStoreFile(Path("locked.txt"));
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.message.find("read-only"), std::string::npos) << saved.message;
    EXPECT_NE(saved.message.find(Path("locked.txt")), std::string::npos) << saved.message;
    EXPECT_EQ(ReadAll(Path("locked.txt")), "old");
    EXPECT_EQ(ModeOf(Path("locked.txt")), 0444u);
    EXPECT_FALSE(StoreSaveBlocker(Path("locked.txt")).empty());

    fs::create_directories(Path("ro"));
    WriteAll(Path("ro/Archive.txt"), "old");
    chmod(Path("ro").c_str(), 0555);
    saved = engine.SaveStoreFile(Path("ro/Archive.txt"));
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.message.find("read-only"), std::string::npos) << saved.message;
    EXPECT_EQ(ReadAll(Path("ro/Archive.txt")), "old");
    EXPECT_EQ(Names(Path("ro")), std::vector<std::string>{"Archive.txt"});
    chmod(Path("ro").c_str(), 0755);

    fs::create_directories(Path("folder"));
    saved = engine.SaveStoreFile(Path("folder"));
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.message.find("directory"), std::string::npos) << saved.message;
    EXPECT_TRUE(fs::is_directory(Path("folder")));
    EXPECT_TRUE(StoreSaveBlocker(Path("in.txt")).empty());
}

// Without anonymous files or hard links a save still works, through a named temporary that it
// removes again; either way nothing but the store is left.
TEST_F(StoreFaultsTest, SavesWorkWithoutAnonymousFilesOrHardLinks) {
    fs::create_directories(Path("out"));
    for (const char* faults : {"none", "tmpfile", "link", "tmpfile,link"}) {
        fs::remove(Path("out/Archive.txt"));
        const ShellRun run = Shell(WithFaults(faults) + Tool() + " copy " + Path("in.txt") + " " +
                                   Path("out/Archive.txt"));
        EXPECT_EQ(run.exitCode, 0) << faults << "\n" << run.output;
        EXPECT_EQ(ReadAll(Path("out/Archive.txt")), TasksStore(2).Bytes()) << faults;
        EXPECT_EQ(Names(Path("out")), std::vector<std::string>{"Archive.txt"}) << faults;
    }
}

TEST_F(StoreFaultsTest, AFailedDirectoryFlushIsReported) {
    const ShellRun run =
        Shell(WithFaults("dirsync") + Tool() + " copy " + Path("in.txt") + " " + Path("out.txt"));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("flushed"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Input/output error"), std::string::npos) << run.output;
}

// A save killed while its data goes to disk leaves no temporary behind.
TEST_F(StoreFaultsTest, AKilledSaveLeavesNothingBehind) {
    fs::create_directories(Path("out"));
    WriteAll(Path("out/Archive.txt"), "old");
    const std::string marker = Path("in-fsync");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("VANTRELL_FAIL_CALLS", "slowsync", 1);
        setenv("VANTRELL_FAIL_MARKER", marker.c_str(), 1);
        setenv("LD_PRELOAD", VANTRELL_FAULT_SHIM_PATH, 1);
        execl(Tool().c_str(), Tool().c_str(), "copy", Path("in.txt").c_str(),
              Path("out/Archive.txt").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 1200 && !fs::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(fs::exists(marker)) << "the save never reached its flush";
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(Names(Path("out")), std::vector<std::string>{"Archive.txt"});
    EXPECT_EQ(ReadAll(Path("out/Archive.txt")), "old");
}

TEST_F(StoreFaultsTest, StaleTemporariesOfTheStoreAreRemoved) {
    fs::create_directories(Path("p"));
    for (const char* name : {"Archive.txt", "Archive.txt.tmp-a1B2c3", "Archive.txt.tmp-zzzzzz",
                             "Archive.txt.tmp-keep-me", "Other.txt.tmp-a1B2c3", "notes.txt"})
        WriteAll(Path("p/") + name, "x");
    fs::create_directories(Path("p/Archive.txt.tmp-dir123"));
    EXPECT_EQ(RemoveStaleStoreTemporaries(Path("p/Archive.txt")), 2);
    EXPECT_EQ(Names(Path("p")), (std::vector<std::string>{"Archive.txt", "Archive.txt.tmp-dir123",
                                                          "Archive.txt.tmp-keep-me",
                                                          "Other.txt.tmp-a1B2c3", "notes.txt"}));
}

// A file-size limit makes the save fail with the system's reason; it does not end the program.
TEST_F(StoreFaultsTest, AFileSizeLimitIsAFailedSaveNotACrash) {
    const ShellRun run =
        Shell("ulimit -f 8; " + Tool() + " copy " + Path("in.txt") + " " + Path("out.txt"));
    EXPECT_EQ(run.exitCode, 1) << "signal " << run.signal << "\n" << run.output;
    EXPECT_NE(run.output.find("File too large"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(Path("out.txt")));
}

// A huge store whose log count was damaged costs about its own size, and is reported.
TEST_F(StoreFaultsTest, AHundredMegabyteDamagedStoreLoadsUnderAMemoryLimit) {
    {
        HandStore hand = TasksStore(3);
        hand.logCount = "999999999";
        std::string bytes = hand.Bytes();
        bytes.resize(bytes.size() - 9 - 1);  // the remembered values and the wake delay
        std::mt19937 random(7);
        std::string line;
        while (bytes.size() < 100u * 1000 * 1000) {
            line.assign(20 + random() % 80, static_cast<char>('a' + random() % 26));
            bytes += Short(line);
        }
        bytes +=
            "\x40"
            "cut short";  // the last line ends early
        WriteAll(Path("huge.txt"), bytes);
    }
    for (const bool salvage : {false, true}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit limit{700ul << 20, 700ul << 20};
            setrlimit(RLIMIT_AS, &limit);
            SchedulerEngine loaded;
            const StoreLoadResult result = loaded.LoadStoreFile(Path("huge.txt"), salvage);
            // Reported where the damage is, not as a file too big to look at.
            if (result.outcome != StoreOutcome::Damaged ||
                result.message.find("damaged at byte offset") == std::string::npos)
                _exit(2);
            if (salvage && (loaded.m_nTaskCount != 3 || loaded.m_logLines.size() < 1000000))
                _exit(3);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "salvage " << salvage << ": ended by signal "
                                       << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "salvage " << salvage;
    }
}

TEST(StoreSalvage, KeepsEveryCompleteRowAndTheLinesBeforeTheDamage) {
    const HandStore hand = TasksStore(10, 5);
    const std::string whole = hand.Bytes();
    const std::size_t logStart = whole.find(Short("line 1"));
    struct Case {
        std::string name;
        std::size_t cut;
        int tasks;
        std::size_t lines;
    } cases[] = {
        {"inside the tag", 5, 0, 0},
        {"inside row 5", RowStart(hand, 5) + 30, 4, 0},
        {"inside row 11, after the tasks", RowStart(hand, 11) + 50, 10, 0},
        {"inside the third log line", logStart + 2 * 7 + 3, 10, 2},
        {"before the wake delay", whole.size() - 2, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreContents untouched;
        StoreContents salvaged;
        const StoreLoadResult result = ParseStore(whole.substr(0, c.cut), untouched, &salvaged);
        ASSERT_EQ(result.outcome, StoreOutcome::Damaged) << c.name;
        EXPECT_TRUE(result.salvaged) << c.name;
        EXPECT_EQ(result.tasksRecovered, c.tasks) << c.name;
        EXPECT_EQ(salvaged.taskCount, std::to_string(c.tasks)) << c.name;
        EXPECT_EQ(result.logLinesRecovered, c.lines) << c.name;
        EXPECT_EQ(salvaged.logLines.size(), c.lines) << c.name;
        for (int row = 1; row <= c.tasks; ++row)
            EXPECT_EQ(salvaged.table.cell(row, TaskTitle), "Task " + std::to_string(row)) << c.name;
        EXPECT_NE(salvaged.table.cell(c.tasks + 1, TaskTitle),
                  "Task " + std::to_string(c.tasks + 1))
            << c.name;
        EXPECT_EQ(salvaged.wakeDelay, "1") << c.name;
        EXPECT_EQ(salvaged.formatTag, "VantrellWin10") << c.name;
        EXPECT_TRUE(untouched.logLines.empty() && untouched.taskCount.empty()) << c.name;
        // What was saved is a store the program reads completely.
        StoreContents again;
        EXPECT_EQ(ParseStore(SerializeStore(salvaged), again).outcome, StoreOutcome::Loaded);
    }
}

class SalvageToolTest : public TempDirTest {};

TEST_F(SalvageToolTest, SalvageWritesWhatCanBeReadAndNeverOverItsInput) {
    const HandStore hand = TasksStore(10, 5);
    const std::string whole = hand.Bytes();
    const std::string damaged = whole.substr(0, RowStart(hand, 11) + 50);
    WriteAll(Path("damaged.txt"), damaged);
    ShellRun run = Shell(Tool() + " salvage " + Path("damaged.txt") + " " + Path("saved.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("offset"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("recovered 10 tasks"), std::string::npos) << run.output;
    SchedulerEngine saved;
    ASSERT_EQ(saved.LoadStoreFile(Path("saved.txt")).outcome, StoreOutcome::Loaded);
    EXPECT_EQ(saved.m_nTaskCount, 10);
    EXPECT_EQ(saved.m_taskTable.cell(10, TaskTitle), "Task 10");

    fs::create_symlink(Path("damaged.txt"), Path("alias.txt"));
    for (const std::string& out : {Path("damaged.txt"), Path("alias.txt")}) {
        run = Shell(Tool() + " salvage " + Path("damaged.txt") + " " + out);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_EQ(ReadAll(Path("damaged.txt")), damaged);
    }
    run = Shell(Tool() + " salvage " + Path("missing.txt") + " " + Path("out.txt"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("no such file"), std::string::npos) << run.output;

    // A complete store is copied as it is.
    WriteAll(Path("good.txt"), whole);
    run = Shell(Tool() + " salvage " + Path("good.txt") + " " + Path("copy.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("complete"), std::string::npos) << run.output;
    EXPECT_EQ(ReadAll(Path("copy.txt")), whole);
}

// Whether a password is still protected is known from the load, not guessed from its look.
TEST_F(StoreFaultsTest, APasswordThatLooksProtectedIsStillProtected) {
    SchedulerEngine typed;
    TaskRow row;
    row[TaskType] = "FTP";
    row[Param8] = std::string(kProtectedPasswordPrefix) + "hunter2";
    ASSERT_TRUE(typed.AppendTaskRow(row));
    ASSERT_TRUE(typed.SaveStoreFile(Path("Archive.txt")).ok);
    EXPECT_EQ(ReadAll(Path("Archive.txt")).find("hunter2"), std::string::npos);
    SchedulerEngine loaded;
    ASSERT_EQ(loaded.LoadStoreFile(Path("Archive.txt")).outcome, StoreOutcome::Loaded);
    EXPECT_EQ(loaded.m_taskTable.cell(1, Param8),
              std::string(kProtectedPasswordPrefix) + "hunter2");

    // With the key gone the protected value cannot be opened: it is written back unchanged,
    // never protected a second time.
    const std::string before = ReadAll(Path("Archive.txt"));
    setenv("VANTRELL_KEY_FILE", Path("other.key").c_str(), 1);
    SchedulerEngine keyless;
    ASSERT_EQ(keyless.LoadStoreFile(Path("Archive.txt")).outcome, StoreOutcome::Loaded);
    ASSERT_TRUE(keyless.SaveStoreFile(Path("again.txt")).ok);
    EXPECT_EQ(ReadAll(Path("again.txt")), before);
}

}  // namespace
