// What a path names, on real entries of a fresh directory: each kind through links and of the
// entry itself, one file under two names, where a link leads, and a directory made over
// something that is not one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "PathFacts.h"
#include "PlatformTestSupport.h"

using platform::KindOf;
using platform::KindOfEntry;
using platform::PathKind;

namespace {

using PathFacts = PlatformDirTest;

TEST_F(PathFacts, KindsThroughLinksAndOfTheEntryItself) {
    WriteAll(Path("file"), "x");
    ASSERT_EQ(mkdir(Path("dir").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("file", Path("to-file").c_str()), 0);
    ASSERT_EQ(symlink("dir", Path("to-dir").c_str()), 0);
    ASSERT_EQ(symlink("gone", Path("dangling").c_str()), 0);
    struct Row {
        const char* name;
        PathKind through;
        PathKind entry;
    };
    const Row rows[] = {
        {"file", PathKind::RegularFile, PathKind::RegularFile},
        {"dir", PathKind::Directory, PathKind::Directory},
        {"fifo", PathKind::Other, PathKind::Other},
        {"to-file", PathKind::RegularFile, PathKind::SymbolicLink},
        {"to-dir", PathKind::Directory, PathKind::SymbolicLink},
        {"dangling", PathKind::Missing, PathKind::SymbolicLink},
        {"absent", PathKind::Missing, PathKind::Missing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(KindOf(Path(row.name)), row.through);
        EXPECT_EQ(KindOfEntry(Path(row.name)), row.entry);
    }
    errno = 0;
    EXPECT_EQ(KindOf(Path("absent")), PathKind::Missing);
    EXPECT_EQ(errno, ENOENT);  // the reason stays for the caller's message
}

TEST_F(PathFacts, ExecutableSameFileAndLinkTargets) {
    WriteAll(Path("tool"), "#!/bin/sh\n");
    WriteAll(Path("text"), "x");
    ASSERT_EQ(chmod(Path("tool").c_str(), 0700), 0);
    ASSERT_EQ(chmod(Path("text").c_str(), 0600), 0);
    ASSERT_EQ(symlink(Path("tool").c_str(), Path("link").c_str()), 0);
    EXPECT_TRUE(platform::IsExecutableFile(Path("tool")));
    EXPECT_TRUE(platform::IsExecutableFile(Path("link")));
    EXPECT_FALSE(platform::IsExecutableFile(Path("text")));
    EXPECT_FALSE(platform::IsExecutableFile(m_dir));  // a directory is searchable, not a program

    EXPECT_TRUE(platform::SameFile(Path("tool"), Path("link")));
    EXPECT_TRUE(platform::SameFile(Path("tool"), m_dir + "/./tool"));
    EXPECT_FALSE(platform::SameFile(Path("tool"), Path("text")));
    EXPECT_FALSE(platform::SameFile(Path("tool"), Path("absent")));

    EXPECT_EQ(platform::LinkTarget(Path("link")), Path("tool"));
    EXPECT_EQ(platform::LinkTarget(Path("tool")), "");
    EXPECT_EQ(platform::RealPath(Path("link")), platform::RealPath(Path("tool")));
    EXPECT_EQ(platform::RealPath(Path("absent")), "");
}

TEST_F(PathFacts, MakeDirectoryAcceptsADirectoryAndRefusesAnythingElse) {
    const mode_t old = umask(022);
    EXPECT_TRUE(platform::MakeDirectoryWithMode(Path("made"), 0750));
    struct stat info {};
    ASSERT_EQ(stat(Path("made").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0750u);
    EXPECT_TRUE(platform::MakeDirectoryWithMode(Path("made"), 0750));  // there already

    WriteAll(Path("file"), "x");
    errno = 0;
    EXPECT_FALSE(platform::MakeDirectoryWithMode(Path("file"), 0755));
    EXPECT_EQ(errno, EEXIST);
    ASSERT_EQ(symlink("gone", Path("dangling").c_str()), 0);
    EXPECT_FALSE(platform::MakeDirectoryWithMode(Path("dangling"), 0755));
    EXPECT_FALSE(platform::MakeDirectoryWithMode(Path("absent/child"), 0755));
    EXPECT_EQ(errno, ENOENT);
    umask(old);
}

}  // namespace
