// The directory for the user's local sockets: the session's own when it has one, else a private
// directory under the user's cache directory, checked level by level; never a shared one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "PlatformTestSupport.h"
#include "ProcessSupport.h"
#include "UserRuntimeDir.h"

namespace fs = std::filesystem;

namespace {

class RuntimeDir : public PlatformDirTest {
  protected:
    void SetUp() override {
        PlatformDirTest::SetUp();
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        unsetenv("XDG_RUNTIME_DIR");
        setenv("XDG_CACHE_HOME", Path("cache").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        PlatformDirTest::TearDown();
    }
    static mode_t ModeOf(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(RuntimeDir, ThePrivateSessionDirectoryIsTaken) {
    fs::create_directory(Path("run"));
    chmod(Path("run").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", Path("run").c_str(), 1);
    EXPECT_EQ(platform::UserRuntimeDirectory(), Path("run"));
}

// Without a session directory of the user's own (none, a relative one, a shared one like /tmp,
// one others may enter) the fallback is a private directory under the cache directory, made
// with its missing levels.
TEST_F(RuntimeDir, WithoutOneAPrivateDirectoryOfTheUsersOwnIsMade) {
    fs::create_directory(Path("open"));
    chmod(Path("open").c_str(), 0755);
    for (const std::string& runtime :
         {std::string(), std::string("relative/run"), std::string("/tmp"), Path("open")}) {
        if (runtime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        std::string why;
        const std::string directory = platform::UserRuntimeDirectory(&why);
        EXPECT_EQ(directory, Path("cache/vantrell/run")) << runtime << ": " << why;
        EXPECT_EQ(ModeOf(Path("cache/vantrell/run")), 0700u) << runtime;
        EXPECT_EQ(ModeOf(Path("cache")), 0700u) << runtime;
    }
    // A relative cache directory does not count: the home's .cache is used.
    setenv("XDG_CACHE_HOME", "cache", 1);
    setenv("HOME", Path("home/").c_str(), 1);
    EXPECT_EQ(platform::UserRuntimeDirectory(), Path("home/.cache/vantrell/run"));
}

TEST_F(RuntimeDir, AnOpenFallbackIsMadePrivateAndALinkIsRefused) {
    fs::create_directories(Path("cache/vantrell/run"));
    chmod(Path("cache/vantrell").c_str(), 0777);
    chmod(Path("cache/vantrell/run").c_str(), 0755);
    EXPECT_EQ(platform::UserRuntimeDirectory(), Path("cache/vantrell/run"));
    EXPECT_EQ(ModeOf(Path("cache/vantrell")), 0755u);
    EXPECT_EQ(ModeOf(Path("cache/vantrell/run")), 0700u);

    // A link at either level is refused, not followed.
    fs::create_directory(Path("elsewhere"));
    for (const std::string level : {"cache/vantrell/run", "cache/vantrell"}) {
        fs::remove_all(Path(level));
        fs::create_directories(Path(level).substr(0, Path(level).rfind('/')));
        fs::create_directory_symlink(Path("elsewhere"), Path(level));
        std::string why;
        EXPECT_EQ(platform::UserRuntimeDirectory(&why), "") << level;
        EXPECT_EQ(why, Path(level) + ": not a directory of this user");
        EXPECT_TRUE(fs::is_empty(Path("elsewhere"))) << level;
        fs::remove(Path(level));
    }
    // So is a file in the way, and a cache directory that cannot be made says why.
    WriteAll(Path("cache/vantrell"), "a file");
    std::string why;
    EXPECT_EQ(platform::UserRuntimeDirectory(&why), "");
    EXPECT_EQ(why, Path("cache/vantrell") + ": not a directory of this user");
    setenv("XDG_CACHE_HOME", Path("cache/vantrell/cache").c_str(), 1);
    EXPECT_EQ(platform::UserRuntimeDirectory(&why), "");
    EXPECT_EQ(why, Path("cache/vantrell/cache") + ": Not a directory");
}

TEST_F(RuntimeDir, AFallbackThatAnotherUserMadeIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "a directory of another user needs root to make";
    fs::create_directories(Path("cache/vantrell/run"));
    chmod(Path("cache/vantrell/run").c_str(), 0700);
    ASSERT_EQ(chown(Path("cache/vantrell/run").c_str(), kUnprivilegedId, kUnprivilegedId), 0);
    std::string why;
    EXPECT_EQ(platform::UserRuntimeDirectory(&why), "");
    EXPECT_EQ(why, Path("cache/vantrell/run") + ": not a directory of this user");
    // The session's directory of another user is not taken either.
    setenv("XDG_RUNTIME_DIR", Path("cache/vantrell/run").c_str(), 1);
    EXPECT_EQ(platform::UserRuntimeDirectory(), "");
}

}  // namespace
