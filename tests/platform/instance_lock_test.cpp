// The store's lock file between real processes: held elsewhere, not writable, in a read-only
// directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "InstanceLock.h"
#include "PlatformTestSupport.h"
#include "ProcessSupport.h"

using platform::InstanceLock;

namespace {

class InstanceLockTest : public PlatformDirTest {};

// Takes the lock, and a second process then finds it held elsewhere.
bool LocksOutASecondProcess(const std::string& lock) {
    InstanceLock first;
    if (!first.Acquire(lock)) return false;
    WaitingChild second([&] {
        InstanceLock other;
        return !other.Acquire(lock) && other.HeldElsewhere();
    });
    return second.Ok();
}

TEST_F(InstanceLockTest, OnlyALockHeldByAnotherProcessMeansAlreadyRunning) {
    const std::string lock = Path("Archive.txt.lock");
    {
        WaitingChild holder([&] {
            static InstanceLock held;  // kept until the child is ended
            return held.Acquire(lock);
        });
        ASSERT_TRUE(holder.Ok());
        InstanceLock second;
        EXPECT_FALSE(second.Acquire(lock));
        EXPECT_TRUE(second.HeldElsewhere());
    }
    InstanceLock after;  // the holder ended, however it ended
    EXPECT_TRUE(after.Acquire(lock));
    EXPECT_TRUE(after.Held());

    struct Case {
        const char* what;
        std::string path;
        int error;
    } cases[] = {
        {"missing directory", Path("no/such/Archive.txt.lock"), ENOENT},
        {"a directory in the lock's place", Path("dir.lock"), EISDIR},
    };
    std::filesystem::create_directory(Path("dir.lock"));
    for (const Case& c : cases) {
        InstanceLock lockOf;
        EXPECT_FALSE(lockOf.Acquire(c.path)) << c.what;
        EXPECT_FALSE(lockOf.HeldElsewhere()) << c.what;
        EXPECT_EQ(lockOf.Error(), c.error) << c.what;
    }
}

TEST_F(InstanceLockTest, ALockFileThisUserCannotWriteOrReadStillLocks) {
    // Left behind by a run under another user (root, through sudo) or made read-only.
    const std::string lock = Path("Archive.txt.lock");
    std::ofstream(lock).put('\0');
    for (mode_t mode : {0444, 0000}) {
        ASSERT_EQ(chmod(lock.c_str(), mode), 0);
        EXPECT_TRUE(RunInChild([&] { return LocksOutASecondProcess(lock); })) << mode;
    }
}

TEST_F(InstanceLockTest, AReadOnlyDirectoryWithoutALockFileIsLockedItself) {
    const std::string dir = Path("Programs");
    std::filesystem::create_directory(dir);
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    const std::string lock = dir + "/Archive.txt.lock";
    EXPECT_TRUE(RunInChild([&] { return LocksOutASecondProcess(lock); }));
    EXPECT_FALSE(std::filesystem::exists(lock));
}

}  // namespace
