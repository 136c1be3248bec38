// The durable replacement of a file on real directories: links written through, modes and
// read-only places, what a replacement killed half-way leaves, the in-place write for a locked
// directory, and the one rule for a path's directory. The ctest entries "*_without_*" run these
// again with anonymous files or hard links missing, as on file systems without them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DurableFile.h"
#include "PathRules.h"
#include "PlatformTestSupport.h"

namespace fs = std::filesystem;
using platform::DurableFile;
using platform::ReplaceFile;
using platform::ReplaceOptions;

namespace {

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

// Whether this directory's file system gives anonymous files (and the shim lets it).
bool HasAnonymousFiles(const std::string& dir) {
    const int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    return !ShimFails("tmpfile");
}

class DurableFileTest : public PlatformDirTest {
  protected:
    void SetUp() override {
        PlatformDirTest::SetUp();
        fs::create_directories(Path("real"));
        m_oldMask = umask(022);
    }
    void TearDown() override {
        umask(m_oldMask);
        PlatformDirTest::TearDown();
    }
    mode_t m_oldMask = 0;
};

// Whole bytes and a replacement written over time both go through a chain of relative links to
// the final target; the links stay links and nothing else appears beside the target.
TEST_F(DurableFileTest, ALinkIsWrittenThroughToItsFinalTarget) {
    WriteAll(Path("real/data.txt"), "old");
    fs::create_symlink("real/data.txt", Path("hop"));
    fs::create_symlink("hop", Path("link"));

    ASSERT_TRUE(ReplaceFile(Path("link"), "whole").ok);
    EXPECT_EQ(ReadAll(Path("real/data.txt")), "whole");

    DurableFile file(Path("link"));
    ASSERT_TRUE(file.Begin().ok);
    EXPECT_EQ(file.Target(), Path("real/data.txt"));
    ASSERT_TRUE(file.Write("in "));
    ASSERT_TRUE(file.Write("pieces"));
    ASSERT_TRUE(file.Commit().ok);
    EXPECT_EQ(ReadAll(Path("real/data.txt")), "in pieces");
    EXPECT_TRUE(fs::is_symlink(Path("link")));
    EXPECT_TRUE(fs::is_symlink(Path("hop")));
    EXPECT_EQ(Names(Path("real")), std::vector<std::string>{"data.txt"});

    // A link whose target does not exist yet: the target is made, the link stays.
    fs::create_symlink("real/later.txt", Path("dangling"));
    ASSERT_TRUE(ReplaceFile(Path("dangling"), "new").ok);
    EXPECT_TRUE(fs::is_symlink(Path("dangling")));
    EXPECT_EQ(ReadAll(Path("real/later.txt")), "new");
}

TEST_F(DurableFileTest, AReplacedFileKeepsItsModeAndANewOneGetsTheModeAskedFor) {
    WriteAll(Path("real/shared.txt"), "old");
    chmod(Path("real/shared.txt").c_str(), 0640);
    ASSERT_TRUE(ReplaceFile(Path("real/shared.txt"), "new").ok);
    EXPECT_EQ(ModeOf(Path("real/shared.txt")), 0640u);

    // A new file is made as new files are (umask 022), or private when asked.
    ASSERT_TRUE(ReplaceFile(Path("real/plain.txt"), "new").ok);
    EXPECT_EQ(ModeOf(Path("real/plain.txt")), 0644u);
    ReplaceOptions secret;
    secret.newFileMode = 0600;
    ASSERT_TRUE(ReplaceFile(Path("real/secret.txt"), "new", secret).ok);
    EXPECT_EQ(ModeOf(Path("real/secret.txt")), 0600u);

    // A mode changed while a long replacement was under way is the one that is kept.
    DurableFile file(Path("real/shared.txt"));
    ASSERT_TRUE(file.Begin().ok);
    ASSERT_TRUE(file.Write("later"));
    chmod(Path("real/shared.txt").c_str(), 0604);
    ASSERT_TRUE(file.Commit().ok);
    EXPECT_EQ(ModeOf(Path("real/shared.txt")), 0604u);
    EXPECT_EQ(ReadAll(Path("real/shared.txt")), "later");
}

// Read-only places are failures that say why; the old file and the directory stay as they were.
// (A mode is taken at its word, so this holds when the tests run as root.)
TEST_F(DurableFileTest, ReadOnlyPlacesAndSpecialFilesAreRefusedAndLeftAsTheyWere) {
    fs::create_directories(Path("ro"));
    WriteAll(Path("ro/data.txt"), "old");
    chmod(Path("ro").c_str(), 0555);
    platform::ReplaceResult result = ReplaceFile(Path("ro/data.txt"), "new");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("its directory " + Path("ro") + " is read-only"),
              std::string::npos)
        << result.message;
    EXPECT_FALSE(ReplaceFile(Path("ro/new.txt"), "new").ok);
    EXPECT_EQ(ReadAll(Path("ro/data.txt")), "old");
    EXPECT_EQ(Names(Path("ro")), std::vector<std::string>{"data.txt"});
    chmod(Path("ro").c_str(), 0755);

    WriteAll(Path("real/locked.txt"), "old");
    chmod(Path("real/locked.txt").c_str(), 0444);
    fs::create_symlink("real/locked.txt", Path("to-locked"));
    DurableFile file(Path("to-locked"));
    result = file.Begin();
    EXPECT_FALSE(result.ok);
    // The message names the link the caller gave and the file behind it.
    EXPECT_EQ(result.message.rfind(Path("to-locked") + " -> " + Path("real/locked.txt"), 0), 0u)
        << result.message;
    EXPECT_NE(result.message.find("read-only (mode 0444)"), std::string::npos) << result.message;
    EXPECT_EQ(ReadAll(Path("real/locked.txt")), "old");

    ASSERT_EQ(mkfifo(Path("real/fifo").c_str(), 0600), 0);
    result = ReplaceFile(Path("real/fifo"), "new");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("a FIFO, not a regular file"), std::string::npos);
    result = ReplaceFile(Path("missing/data.txt"), "new");
    EXPECT_NE(result.message.find("No such file or directory"), std::string::npos);
    EXPECT_EQ(Names(Path("real")), (std::vector<std::string>{"fifo", "locked.txt"}));
}

// A replacement dropped (a failed download) or whose writer fails leaves the old file alone.
TEST_F(DurableFileTest, ADiscardedOrFailedReplacementLeavesTheOldFile) {
    WriteAll(Path("real/data.txt"), "old");
    {
        DurableFile file(Path("real/data.txt"));
        ASSERT_TRUE(file.Begin().ok);
        ASSERT_TRUE(file.Write("half of it"));
    }
    const platform::ReplaceResult result =
        ReplaceFile(Path("real/data.txt"),
                    [](const platform::PieceSink& put) { return put("a first piece") && false; });
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find(Path("real/data.txt") + ": write failed"), std::string::npos)
        << result.message;
    EXPECT_EQ(ReadAll(Path("real/data.txt")), "old");
    EXPECT_EQ(Names(Path("real")), std::vector<std::string>{"data.txt"});
}

// Killed while the new bytes are being written, a replacement leaves the old file as it was and,
// where the file system has anonymous files, nothing else; a named temporary left elsewhere is
// exactly what the clean-up removes.
TEST_F(DurableFileTest, AKillMidWriteLeavesOnlyTheOldFile) {
    for (const bool anonymous : {true, false}) {
        SCOPED_TRACE(anonymous ? "anonymous temporary" : "named temporary");
        WriteAll(Path("real/data.txt"), "old");
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ReplaceOptions options;
            options.anonymousTemporary = anonymous;
            DurableFile file(Path("real/data.txt"), options);
            if (!file.Begin().ok || !file.Write(std::string(1 << 20, 'n'))) _exit(1);
            (void)!write(ready[1], "w", 1);
            for (;;) pause();
        }
        close(ready[1]);
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1) << "the child never wrote";
        close(ready[0]);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        EXPECT_EQ(ReadAll(Path("real/data.txt")), "old");
        if (anonymous && HasAnonymousFiles(Path("real"))) {
            EXPECT_EQ(Names(Path("real")), std::vector<std::string>{"data.txt"});
        } else {
            EXPECT_EQ(Names(Path("real")).size(), 2u);
            WriteAll(Path("real/data.txt.tmp-not-ours"), "someone else's");
            EXPECT_EQ(platform::RemoveStaleTemporaries(Path("real/data.txt")), 1);
            fs::remove(Path("real/data.txt.tmp-not-ours"));
            EXPECT_EQ(Names(Path("real")), std::vector<std::string>{"data.txt"});
        }
    }
}

// The in-place write serves an existing file in a directory that takes no new files, at any
// length, and keeps it as it is when the file itself is read-only.
TEST_F(DurableFileTest, ALockedDirectoryTakesTheBytesInPlaceWhenAsked) {
    fs::create_directories(Path("ro"));
    WriteAll(Path("ro/long.txt"), std::string(5000, 'x'));
    WriteAll(Path("ro/short.txt"), "s");
    WriteAll(Path("ro/locked.txt"), "keep");
    chmod(Path("ro/short.txt").c_str(), 0640);
    chmod(Path("ro/locked.txt").c_str(), 0444);
    chmod(Path("ro").c_str(), 0555);
    ReplaceOptions inPlace;
    inPlace.inPlaceWhenDirectoryIsLocked = true;
    EXPECT_TRUE(ReplaceFile(Path("ro/long.txt"), "shorter now", inPlace).ok);
    EXPECT_TRUE(ReplaceFile(Path("ro/short.txt"), std::string(3000, 'y'), inPlace).ok);
    EXPECT_FALSE(ReplaceFile(Path("ro/locked.txt"), "new", inPlace).ok);
    EXPECT_FALSE(ReplaceFile(Path("ro/new.txt"), "new", inPlace).ok);
    chmod(Path("ro").c_str(), 0755);
    EXPECT_EQ(ReadAll(Path("ro/long.txt")), "shorter now");
    EXPECT_EQ(ReadAll(Path("ro/short.txt")), std::string(3000, 'y'));
    EXPECT_EQ(ModeOf(Path("ro/short.txt")), 0640u);
    EXPECT_EQ(ReadAll(Path("ro/locked.txt")), "keep");
    EXPECT_EQ(Names(Path("ro")), (std::vector<std::string>{"locked.txt", "long.txt", "short.txt"}));
}

TEST(PathRules, TheDirectoryOfAPath) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/home/kim/photo.txt", "/home/kim"},
        {"backup/photo.txt", "backup"},
        {"photo.txt", "."},  // a bare name is in the current directory, not a directory itself
        {"/photo.txt", "/"},
        {"", "."},
    };
    for (const auto& [path, directory] : cases)
        EXPECT_EQ(platform::DirectoryOf(path), directory) << path;
}

}  // namespace
