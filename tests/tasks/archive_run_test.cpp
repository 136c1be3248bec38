// The archive tasks' runs on real temporary directories: each operation, dated names, and the
// reasons of failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "ArchiveRun.h"
#include "PathRules.h"
#include "StoreTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Calls RunBasicArchive and RunAdvArchive directly with parameter structs, without any dialog, and
// checks the returned text, the reason and the files on disk. Each test gets a temporary directory
// from the base fixture and fills it itself. Within a test the calls often build on files left by
// earlier ones, so their order is part of the test. The advanced runs receive their time as an
// argument, which together with the fixed time zone makes the dated names exact.
class ArchiveRunTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Dated names are in local time. Fixing the zone makes 13:07 come out as "1307" on any
        // machine, and tzset makes the C library take the new value up.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // 19 March 1999, 13:07 local time.
    static std::time_t March19() {
        std::tm t{};
        t.tm_year = 99, t.tm_mon = 2, t.tm_mday = 19, t.tm_hour = 13, t.tm_min = 7;
        // timegm reads the fields as UTC, which equals local time here because SetUp has set the
        // zone to UTC.
        return timegm(&t);
    }
};

// The cases form a chain and must keep their order: a.txt is copied to b.txt, which is moved to
// moved.txt, renamed to renamed.txt and finally deleted, while dir is created and then moved to
// dir2.
TEST_F(ArchiveRunTest, BasicOperationsSucceedAndFailAsTheirCallsDo) {
    WriteAll(Path("a.txt"), "new");
    WriteAll(Path("old.txt"), "old");
    WriteAll(Path("full.txt"), "contents");
    struct Case {
        const char* what;
        // The four texts are the operation, the source, the target and the no-overwrite flag, in
        // the form in which a task stores them.
        BasicArchiveParams params;
        const char* result;
    } cases[] = {
        {"copy refuses an existing target",
         {"0", Path("a.txt"), Path("old.txt"), "1"},
         kArchiveFailure},
        {"copy replaces when allowed", {"0", Path("a.txt"), Path("old.txt"), "0"}, kArchiveSuccess},
        {"copy to a new file", {"0", Path("a.txt"), Path("b.txt"), "1"}, kArchiveSuccess},
        {"copy of a missing source", {"0", Path("nope"), Path("c.txt"), "0"}, kArchiveFailure},
        {"copy with an empty stored target", {"0", Path("a.txt"), "NoData", "0"}, kArchiveFailure},
        {"create empties an existing file", {"1", Path("full.txt"), "", "0"}, kArchiveSuccess},
        {"delete a missing file", {"2", Path("missing"), "", "0"}, kArchiveFailure},
        {"move refuses an existing target",
         {"3", Path("b.txt"), Path("a.txt"), "0"},
         kArchiveFailure},
        {"rename refuses an existing target",
         {"4", Path("b.txt"), Path("a.txt"), "0"},
         kArchiveFailure},
        {"move to a new name", {"3", Path("b.txt"), Path("moved.txt"), "0"}, kArchiveSuccess},
        {"rename to a new name",
         {"4", Path("moved.txt"), Path("renamed.txt"), "0"},
         kArchiveSuccess},
        {"delete a file", {"2", Path("renamed.txt"), "", "0"}, kArchiveSuccess},
        {"create dir", {"5", Path("dir"), "", "0"}, kArchiveSuccess},
        {"create dir whose parent is missing", {"5", Path("no/dir"), "", "0"}, kArchiveFailure},
        {"move a directory", {"3", Path("dir"), Path("dir2"), "0"}, kArchiveSuccess},
        {"unknown operation does nothing", {"9", Path("x"), Path("y"), "0"}, kArchiveSuccess},
    };
    // EXPECT_EQ lets the loop go on after a failure, and the label tells which case it was. A
    // broken early case can make later ones fail too, so look at the first one reported.
    for (const Case& c : cases) EXPECT_EQ(RunBasicArchive(c.params), c.result) << c.what;

    // "new" comes from the second case, which was allowed to overwrite; the first one had to leave
    // the file alone. full.txt is empty because creating a file truncates one that exists.
    EXPECT_EQ(ReadAll(Path("old.txt")), "new");
    EXPECT_EQ(ReadAll(Path("full.txt")), "");
    EXPECT_TRUE(fs::is_directory(Path("dir2")));
    EXPECT_FALSE(fs::exists(Path("NoData")));
    EXPECT_FALSE(fs::exists(Path("renamed.txt")));
}

TEST_F(ArchiveRunTest, DatedNamesHaveTwoDigitParts) {
    EXPECT_EQ(DatedName(0, March19()), "Mar99");
    EXPECT_EQ(DatedName(1, March19()), "Mar19-99");
    EXPECT_EQ(DatedName(2, March19()), "1307Mar19-99");
    // Going back 14 days, 4 hours and 3 minutes from 19 March 13:07 gives 5 March 09:04, so hour,
    // minute and day all need their leading zero.
    EXPECT_EQ(DatedName(2, March19() - 14 * 86400 - 4 * 3600 - 3 * 60), "0904Mar05-99");
    // A basis outside 0 to 2 yields an empty name.
    EXPECT_EQ(DatedName(3, March19()), "");
}

TEST_F(ArchiveRunTest, AdvancedCopyIntoDatedNamesNeverOverwrites) {
    fs::create_directories(Path("data"));
    fs::create_directories(Path("backup"));
    WriteAll(Path("data/book.txt"), "chapter one");
    // The fields are operation, source, target directory, name basis, subdirectory on or off, and
    // subdirectory basis. There is no overwrite flag: a name already taken makes the copy fail.
    AdvArchiveParams copy{"1", Path("data/book.txt"), Path("backup"), "1", "0", "0"};
    EXPECT_EQ(RunAdvArchive(copy, March19()), kArchiveSuccess);
    EXPECT_EQ(ReadAll(Path("backup/Mar19-99.txt")), "chapter one");
    EXPECT_EQ(RunAdvArchive(copy, March19()), kArchiveFailure) << "same day, same name";
    // With the time in the name a later minute gives a free name: 60 seconds on, 13:08 becomes
    // "1308Mar19-99.txt" beside the first copy.
    copy.nameBasis = "2";
    EXPECT_EQ(RunAdvArchive(copy, March19() + 60), kArchiveSuccess);
    EXPECT_TRUE(fs::exists(Path("backup/1308Mar19-99.txt")));

    // The month subdirectory does not exist yet and the run creates it. The file name equals that
    // of the first copy, but in another directory it is no clash.
    AdvArchiveParams intoSubdir{"1", Path("data/book.txt"), Path("backup"), "1", "1", "0"};
    EXPECT_EQ(RunAdvArchive(intoSubdir, March19()), kArchiveSuccess);
    EXPECT_TRUE(fs::exists(Path("backup/Mar99/Mar19-99.txt")));

    // A four-letter extension loses its dot.
    WriteAll(Path("data/page.html"), "<p>");
    // The dated name is followed by the last four characters of the source path, which are ".txt"
    // for book.txt and "html" for page.html. Operation "2" moves, so the source must be gone
    // afterwards.
    AdvArchiveParams html{"2", Path("data/page.html"), Path("backup"), "0", "0", "0"};
    EXPECT_EQ(RunAdvArchive(html, March19()), kArchiveSuccess);
    EXPECT_TRUE(fs::exists(Path("backup/Mar99html")));
    EXPECT_FALSE(fs::exists(Path("data/page.html")));
}

TEST_F(ArchiveRunTest, AdvancedCreateDirectoryOncePerPeriod) {
    fs::create_directories(Path("archive"));
    AdvArchiveParams mkdir{"0", Path("archive"), "NoData", "0", "0", "0"};
    EXPECT_EQ(RunAdvArchive(mkdir, March19()), kArchiveSuccess);
    EXPECT_TRUE(fs::is_directory(Path("archive/Mar99")));
    // A day later it is 20 March, still "Mar99", so the directory is already there and the run
    // fails.
    EXPECT_EQ(RunAdvArchive(mkdir, March19() + 86400), kArchiveFailure);
    // A subdirectory that cannot be made makes the copy fail.
    AdvArchiveParams lost{"1", Path("nothing.txt"), Path("no/such"), "0", "1", "0"};
    EXPECT_EQ(RunAdvArchive(lost, March19()), kArchiveFailure);
}

// All cases but the last fail, so a.txt, b.txt and dir stay as they were made and can serve again.
// The path in the reason is the one at fault: the source when it is missing, the target when it is
// in the way.
TEST_F(ArchiveRunTest, FailuresNameTheSystemsReasonAndThePath) {
    WriteAll(Path("a.txt"), "a");
    WriteAll(Path("b.txt"), "b");
    fs::create_directories(Path("dir"));
    struct Case {
        const char* what;
        BasicArchiveParams params;
        std::string reason;
    } cases[] = {
        {"copy of a missing source",
         {"0", Path("photo.txt"), Path("c.txt"), "0"},
         "No such file or directory: " + Path("photo.txt")},
        {"copy onto an existing target",
         {"0", Path("a.txt"), Path("b.txt"), "1"},
         "File exists: " + Path("b.txt")},
        {"copy into a missing directory",
         {"0", Path("a.txt"), Path("no/c.txt"), "0"},
         "No such file or directory: " + Path("no/c.txt")},
        {"copy of a directory",
         {"0", Path("dir"), Path("c.txt"), "0"},
         "Is a directory: " + Path("dir")},
        {"copy with an empty target",
         {"0", Path("a.txt"), "NoData", "0"},
         "No such file or directory: (no path given)"},
        {"move onto an existing target",
         {"3", Path("a.txt"), Path("b.txt"), "0"},
         "File exists: " + Path("b.txt")},
        {"move of a missing source",
         {"4", Path("gone.txt"), Path("d.txt"), "0"},
         "No such file or directory: " + Path("gone.txt")},
        {"delete of a missing file",
         {"2", Path("gone.txt"), "", "0"},
         "No such file or directory: " + Path("gone.txt")},
        {"directory that exists", {"5", Path("dir"), "", "0"}, "File exists: " + Path("dir")},
        {"create in a missing directory",
         {"1", Path("no/new.txt"), "", "0"},
         "No such file or directory: " + Path("no/new.txt")},
        {"success says nothing", {"0", Path("a.txt"), Path("e.txt"), "1"}, ""},
    };
    for (const Case& c : cases) {
        // Filled beforehand so that the success case proves the run clears the text, and the
        // others prove that it is replaced and not added to.
        std::string reason = "left over";
        RunBasicArchive(c.params, &reason);
        EXPECT_EQ(reason, c.reason) << c.what;
    }

    std::string reason;
    // The first run puts a.txt into dir as Mar19-99.txt. The second one's reason must give that
    // complete dated path, not the directory named in the parameters.
    AdvArchiveParams twice{"1", Path("a.txt"), Path("dir"), "1", "0", "0"};
    EXPECT_EQ(RunAdvArchive(twice, March19(), &reason), kArchiveSuccess);
    EXPECT_EQ(reason, "");
    EXPECT_EQ(RunAdvArchive(twice, March19(), &reason), kArchiveFailure);
    EXPECT_EQ(reason, "File exists: " + Path("dir/Mar19-99.txt"));
}

// Paths beginning with "~/" are the home directory's, in both kinds; other tildes stay.
TEST_F(ArchiveRunTest, TildeSlashIsTheHomeDirectory) {
    const char* savedHome = std::getenv("HOME");
    // The value is copied at once, since setenv may invalidate the pointer that getenv returned.
    // Afterwards the pointer serves just to tell whether HOME was set.
    const std::string saved = savedHome ? savedHome : "";
    setenv("HOME", Path("").c_str(), 1);  // the test directory, with its trailing slash
    WriteAll(Path("photo.txt"), "picture");
    fs::create_directories(Path("backup"));

    // Source and target are both expanded. With HOME ending in a slash, the results must still not
    // contain a double one, as the exact path in the reason further down confirms.
    EXPECT_EQ(RunBasicArchive({"0", "~/photo.txt", "~/copy.txt", "1"}), kArchiveSuccess);
    EXPECT_EQ(ReadAll(Path("copy.txt")), "picture");
    AdvArchiveParams dated{"1", "~/photo.txt", "~/backup", "0", "0", "0"};
    EXPECT_EQ(RunAdvArchive(dated, March19()), kArchiveSuccess);
    EXPECT_EQ(ReadAll(Path("backup/Mar99.txt")), "picture");
    std::string reason;
    EXPECT_EQ(RunBasicArchive({"2", "~/missing.txt", "", "0"}, &reason), kArchiveFailure);
    EXPECT_EQ(reason, "No such file or directory: " + Path("missing.txt"));

    // A lone tilde becomes the home directory without its trailing slash, hence the expected text
    // is cut by one character. A tilde before a user's name or in the middle of a path is left
    // alone.
    EXPECT_EQ(platform::ExpandHomePath("~"), Path("").substr(0, Path("").size() - 1));
    EXPECT_EQ(platform::ExpandHomePath("~kim/photo.txt"), "~kim/photo.txt");
    EXPECT_EQ(platform::ExpandHomePath("a/~/b"), "a/~/b");
    EXPECT_EQ(platform::ExpandHomePath("NoData"), "NoData");
    // When home is the root, "~/x" must become "/x" and not "//x".
    setenv("HOME", "/", 1);
    EXPECT_EQ(platform::ExpandHomePath("~/x"), "/x");

    // HOME belongs to the whole process, so it is put back for tests that run later. If it was not
    // set before, it is removed again, because an empty value is not the same as none.
    if (savedHome)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
