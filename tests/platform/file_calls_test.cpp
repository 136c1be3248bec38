// The archive tasks' file calls on real files: FIFOs and devices, symbolic link targets, moves
// to another file system. The ctest entries "*_without_*" run this file again with link() (and
// more) failing, as on file systems without hard links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "FileCalls.h"
#include "PlatformTestSupport.h"
#include "ProcessSupport.h"

namespace fs = std::filesystem;
using platform::CopyFile;
using platform::CreateOrEmptyFile;
using platform::MoveFile;

namespace {

// Nothing of a copy's own is left in the directory.
void ExpectNoLeftovers(const std::string& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().rfind(".vantrell-copy-", 0), std::string::npos)
            << entry.path();
}

class FileCalls : public PlatformDirTest {};

// The shim must really be in place when a ctest entry asks for it, or those runs prove nothing.
TEST(FaultShim, FailsTheCallsItIsAskedTo) {
    if (!std::getenv("VANTRELL_FAIL_CALLS")) GTEST_SKIP() << "no simulated file system";
    if (ShimFails("link")) {
        EXPECT_NE(link("/nonexistent-a", "/nonexistent-b"), 0);
        EXPECT_EQ(errno, EPERM);
    }
    if (ShimFails("renameat2")) {
        EXPECT_NE(renameat2(AT_FDCWD, "/nonexistent-a", AT_FDCWD, "/nonexistent-b", 0), 0);
        EXPECT_EQ(errno, EINVAL);
    }
    if (ShimFails("dirsync")) {
        const int dir = open("/tmp", O_RDONLY | O_DIRECTORY);
        EXPECT_NE(fsync(dir), 0);
        EXPECT_EQ(errno, EIO);
        close(dir);
    }
    if (ShimFails("tmpfile")) {
        EXPECT_LT(open("/tmp", O_TMPFILE | O_WRONLY, 0600), 0);
        EXPECT_EQ(errno, EOPNOTSUPP);
    }
}

TEST_F(FileCalls, NoReplaceCopiesNeverReplaceAndLeaveNothingBehind) {
    WriteAll(Path("a.txt"), "new contents");
    WriteAll(Path("old.txt"), "old");
    ASSERT_EQ(chmod(Path("a.txt").c_str(), 0640), 0);

    EXPECT_TRUE(CopyFile(Path("a.txt"), Path("b.txt"), true)) << std::strerror(errno);
    EXPECT_EQ(ReadAll(Path("b.txt")), "new contents");
    struct stat st {};
    ASSERT_EQ(stat(Path("b.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    errno = 0;
    EXPECT_FALSE(CopyFile(Path("a.txt"), Path("old.txt"), true));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadAll(Path("old.txt")), "old");

    EXPECT_TRUE(CopyFile(Path("a.txt"), Path("old.txt"), false)) << std::strerror(errno);
    EXPECT_EQ(ReadAll(Path("old.txt")), "new contents");
    // A large file goes through more than one buffer.
    WriteAll(Path("big"), std::string(3 * 1000 * 1000, 'x'));
    EXPECT_TRUE(CopyFile(Path("big"), Path("big.copy"), true));
    EXPECT_EQ(fs::file_size(Path("big.copy")), 3u * 1000 * 1000);
    ExpectNoLeftovers(m_dir);
}

TEST_F(FileCalls, FifosAndDevicesAreRefusedAtOnce) {
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    WriteAll(Path("a.txt"), "a");
    // Run in a child with an alarm: an open that waits for a writer would hang the test.
    EXPECT_TRUE(RunInChild(
        [&] {
            alarm(20);
            bool all = true;
            auto refused = [&all](const char* what, bool ok, int error) {
                const int got = errno;
                if (ok || got != error) {
                    std::fprintf(stderr, "%s: %s\n", what, ok ? "succeeded" : std::strerror(got));
                    all = false;
                }
            };
            refused("copy from a FIFO", CopyFile(Path("fifo"), Path("x"), false), ENOTSUP);
            refused("no-replace copy from a FIFO", CopyFile(Path("fifo"), Path("y"), true),
                    ENOTSUP);
            refused("create on a FIFO", CreateOrEmptyFile(Path("fifo")), ENOTSUP);
            refused("copy over a FIFO", CopyFile(Path("a.txt"), Path("fifo"), false), ENOTSUP);
            refused("copy from a device", CopyFile("/dev/zero", Path("z"), false), ENOTSUP);
            refused("copy over a device", CopyFile(Path("a.txt"), "/dev/null", false), ENOTSUP);
            refused("create on a device", CreateOrEmptyFile("/dev/null"), ENOTSUP);
            refused("copy from a directory", CopyFile(m_dir, Path("d"), false), EISDIR);
            return all;
        },
        false));
    EXPECT_FALSE(fs::exists(Path("x")));
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(FileCalls, ACopyOntoASymbolicLinkWritesThroughIt) {
    fs::create_directory(Path("real"));
    WriteAll(Path("real/target.txt"), "old");
    WriteAll(Path("a.txt"), "new");
    fs::create_symlink("real/target.txt", Path("link.txt"));         // relative
    fs::create_symlink(Path("link.txt"), Path("link-to-link.txt"));  // absolute, two hops
    fs::create_symlink(Path("real/missing.txt"), Path("dangling.txt"));

    EXPECT_TRUE(CopyFile(Path("a.txt"), Path("link.txt"), false)) << std::strerror(errno);
    EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
    EXPECT_EQ(ReadAll(Path("real/target.txt")), "new");

    WriteAll(Path("b.txt"), "newer");
    EXPECT_TRUE(CopyFile(Path("b.txt"), Path("link-to-link.txt"), false));
    EXPECT_TRUE(fs::is_symlink(Path("link-to-link.txt")));
    EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
    EXPECT_EQ(ReadAll(Path("real/target.txt")), "newer");

    EXPECT_FALSE(CopyFile(Path("a.txt"), Path("link.txt"), true)) << "the target exists";
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadAll(Path("real/target.txt")), "newer");

    // A link that leads nowhere is not written through (as cp refuses), nor replaced.
    EXPECT_FALSE(CopyFile(Path("a.txt"), Path("dangling.txt"), false));
    EXPECT_FALSE(CopyFile(Path("a.txt"), Path("dangling.txt"), true));
    EXPECT_TRUE(fs::is_symlink(Path("dangling.txt")));
    EXPECT_FALSE(fs::exists(Path("real/missing.txt")));
    ExpectNoLeftovers(m_dir);
    ExpectNoLeftovers(Path("real"));
}

// A directory on another file system than the test's, or "" when there is none.
std::string OtherFileSystemDir(const std::string& near) {
    struct stat here {};
    if (stat(near.c_str(), &here) != 0) return "";
    for (const char* candidate : {"/dev/shm", "/run/shm", "/run/user", "/var/tmp", "/tmp"}) {
        struct stat there {};
        if (stat(candidate, &there) == 0 && there.st_dev != here.st_dev &&
            access(candidate, W_OK) == 0) {
            std::string pattern = std::string(candidate) + "/vantrell-other-XXXXXX";
            if (mkdtemp(pattern.data())) {
                chmod(pattern.c_str(), 0777);
                return pattern;
            }
        }
    }
    return "";
}

TEST_F(FileCalls, AFileMovesToAnotherFileSystemADirectoryDoesNot) {
    const std::string other = OtherFileSystemDir(m_dir);
    if (other.empty()) GTEST_SKIP() << "no second file system to move to";
    struct Cleanup {
        std::string dir;
        ~Cleanup() { fs::remove_all(dir); }
    } cleanup{other};

    WriteAll(Path("a.txt"), "moved contents");
    ASSERT_EQ(chmod(Path("a.txt").c_str(), 0604), 0);
    EXPECT_TRUE(MoveFile(Path("a.txt"), other + "/a.txt")) << std::strerror(errno);
    EXPECT_FALSE(fs::exists(Path("a.txt")));
    EXPECT_EQ(ReadAll(other + "/a.txt"), "moved contents");
    struct stat st {};
    ASSERT_EQ(stat((other + "/a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    ExpectNoLeftovers(other);

    // The target exists: nothing moves, nothing is replaced.
    WriteAll(Path("b.txt"), "b");
    WriteAll(other + "/b.txt", "there");
    EXPECT_FALSE(MoveFile(Path("b.txt"), other + "/b.txt"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadAll(Path("b.txt")), "b");
    EXPECT_EQ(ReadAll(other + "/b.txt"), "there");

    // A directory moves only within one file system.
    fs::create_directory(Path("dir"));
    WriteAll(Path("dir/inside"), "x");
    EXPECT_FALSE(MoveFile(Path("dir"), other + "/dir"));
    EXPECT_EQ(errno, EXDEV);
    EXPECT_TRUE(fs::exists(Path("dir/inside")));
    EXPECT_FALSE(fs::exists(other + "/dir"));

    // A source that cannot be removed: the copy is taken back and the move fails.
    fs::create_directory(Path("fixed"));
    WriteAll(Path("fixed/c.txt"), "c");
    ASSERT_EQ(chmod(Path("fixed").c_str(), 0555), 0);
    EXPECT_TRUE(RunInChild([&] {
        return !MoveFile(Path("fixed/c.txt"), other + "/c.txt") && errno == EACCES &&
               access((other + "/c.txt").c_str(), F_OK) != 0;
    }));
    EXPECT_EQ(ReadAll(Path("fixed/c.txt")), "c");
}

// The two file systems flush their changes each on its own: the source may go only once the
// copy's name is on disk too, or a crash between the two could leave the file in neither place.
TEST_F(FileCalls, AMoveToAnotherFileSystemKeepsItsSourceUntilTheCopyIsOnDisk) {
    if (!ShimFails("dirsync")) GTEST_SKIP() << "needs the fault library failing directory syncs";
    const std::string other = OtherFileSystemDir(m_dir);
    if (other.empty()) GTEST_SKIP() << "no second file system to move to";
    struct Cleanup {
        std::string dir;
        ~Cleanup() { fs::remove_all(dir); }
    } cleanup{other};

    WriteAll(Path("a.txt"), "only copy");
    errno = 0;
    EXPECT_FALSE(MoveFile(Path("a.txt"), other + "/a.txt"));
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(ReadAll(Path("a.txt")), "only copy");
    EXPECT_FALSE(fs::exists(other + "/a.txt")) << "the unsure copy is taken back";
    ExpectNoLeftovers(other);
}

}  // namespace
