// The key that protects stored passwords: made once with mode 0600 and a synced directory; a
// key file that is a link, another user's, open to others or damaged is refused by name and
// never replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "PasswordProtection.h"
#include "PlatformTestSupport.h"
#include "ProcessSupport.h"

namespace fs = std::filesystem;

namespace {

class PasswordKey : public PlatformDirTest {
  protected:
    std::string Key() const { return Path("keys/store.key"); }
    // A key file as someone (or something) else left it.
    void PlaceKey(const std::string& bytes, mode_t mode) {
        fs::create_directories(Path("keys"));
        WriteAll(Key(), bytes);
        ASSERT_EQ(chmod(Key().c_str(), mode), 0);
    }
    std::string ProtectError() {
        std::string error;
        EXPECT_FALSE(ProtectPassword("secret", &error).has_value());
        return error;
    }
};

TEST_F(PasswordKey, IsMadeOnceForItsOwnerOnly) {
    if (ShimFails("dirsync")) GTEST_SKIP() << "the directory cannot be synced in this run";
    std::string error;
    const auto protectedForm = ProtectPassword("secret", &error);
    ASSERT_TRUE(protectedForm.has_value()) << error;
    EXPECT_EQ(protectedForm->find("secret"), std::string::npos);
    EXPECT_EQ(RevealPassword(*protectedForm).value_or(""), "secret");
    struct stat st {};
    ASSERT_EQ(stat(Key().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    ASSERT_EQ(stat(Path("keys").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    const std::string key = ReadAll(Key());
    EXPECT_EQ(ProtectPassword("secret").value_or(""), *protectedForm);  // the same key again
    EXPECT_EQ(ReadAll(Key()), key);
    for (const auto& entry : fs::directory_iterator(Path("keys")))
        EXPECT_EQ(entry.path().filename(), "store.key") << "left behind: " << entry.path();
}

TEST_F(PasswordKey, ProcessesMakingTheKeyAtOnceAgreeOnOne) {
    if (ShimFails("dirsync")) GTEST_SKIP() << "the directory cannot be synced in this run";
    // Each child protects the same password; with one key they all write the same form.
    constexpr int kChildren = 8;
    for (int i = 0; i < kChildren; ++i) {
        if (fork() == 0) {
            std::string error;
            const auto form = ProtectPassword("secret", &error);
            WriteAll(Path("form-" + std::to_string(i)), form ? *form : "failed: " + error);
            _exit(form ? 0 : 1);
        }
    }
    int succeeded = 0;
    for (int i = 0; i < kChildren; ++i) {
        int status = 0;
        wait(&status);
        succeeded += WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    EXPECT_EQ(succeeded, kChildren);
    const std::string first = ReadAll(Path("form-0"));
    EXPECT_FALSE(first.empty());
    for (int i = 1; i < kChildren; ++i)
        EXPECT_EQ(ReadAll(Path("form-" + std::to_string(i))), first);
    EXPECT_EQ(RevealPassword(first).value_or(""), "secret");
}

TEST_F(PasswordKey, AKeyThatCannotBeTrustedIsRefusedByNameAndKept) {
    const std::string goodKey(32, 'k');
    fs::create_directories(Path("elsewhere"));
    WriteAll(Path("elsewhere/file"), goodKey);
    ASSERT_EQ(chmod(Path("elsewhere/file").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* says;
    } cases[] = {
        {"a symbolic link",
         [&] {
             fs::create_directories(Path("keys"));
             fs::create_symlink(Path("elsewhere/file"), Key());
         },
         "symbolic link"},
        {"readable by all", [&] { PlaceKey(goodKey, 0644); }, "mode 0644"},
        {"readable by the group", [&] { PlaceKey(goodKey, 0640); }, "chmod 600"},
        {"writable by others", [&] { PlaceKey(goodKey, 0602); }, "other users"},
        {"truncated", [&] { PlaceKey(goodKey.substr(0, 10), 0600); }, "damaged: it holds 10 bytes"},
        {"empty", [&] { PlaceKey("", 0600); }, "damaged: it holds 0 bytes"},
        {"too long", [&] { PlaceKey(goodKey + "x", 0600); }, "damaged: it holds 33 bytes"},
        {"a directory", [&] { fs::create_directories(Key()); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        fs::remove_all(Path("keys"));
        c.make();
        const std::string before = fs::is_regular_file(Key()) ? ReadAll(Key()) : "";
        const std::string error = ProtectError();
        EXPECT_NE(error.find(Key()), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find("File exists"), std::string::npos) << c.what << ": " << error;
        if (fs::is_regular_file(Key())) {
            EXPECT_EQ(ReadAll(Key()), before) << c.what;
        }
        EXPECT_EQ(ReadAll(Path("elsewhere/file")), goodKey) << c.what;
    }

    // A value protected with a good key cannot be opened through a refused one, and says why.
    fs::remove_all(Path("keys"));
    PlaceKey(goodKey, 0600);
    const auto protectedForm = ProtectPassword("secret");
    ASSERT_TRUE(protectedForm.has_value());
    ASSERT_EQ(chmod(Key().c_str(), 0644), 0);
    std::string why;
    EXPECT_FALSE(RevealPassword(*protectedForm, &why).has_value());
    EXPECT_NE(why.find("mode 0644"), std::string::npos) << why;
}

TEST_F(PasswordKey, AKeyOfAnotherUserOrAFifoIsRefused) {
    fs::create_directories(Path("keys"));
    ASSERT_EQ(mkfifo(Key().c_str(), 0600), 0);
    // In a child with an alarm: a key that is a FIFO must not make the program wait.
    EXPECT_TRUE(RunInChild(
        [&] {
            alarm(20);
            std::string error;
            return !ProtectPassword("secret", &error) &&
                   error.find("not a regular file") != std::string::npos;
        },
        false));
    if (geteuid() != 0) GTEST_SKIP() << "a file of another user needs root to make";
    fs::remove(Key());
    PlaceKey(std::string(32, 'k'), 0600);
    ASSERT_EQ(chown(Key().c_str(), kUnprivilegedId, kUnprivilegedId), 0);
    EXPECT_NE(ProtectError().find("belongs to another user"), std::string::npos);
}

TEST_F(PasswordKey, AKeyWhoseDirectoryCannotBeSyncedIsNotUsed) {
    if (!ShimFails("dirsync")) GTEST_SKIP() << "needs the fault library failing directory syncs";
    const std::string error = ProtectError();
    EXPECT_NE(error.find("sync of its directory"), std::string::npos) << error;
}

}  // namespace
