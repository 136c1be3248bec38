// Starting the real helper runtime: its arguments, parameter file and title, its report pipe, and
// the runs that must not start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CommandLine.h"
#include "HelperLauncher.h"
#include "HelperReport.h"
#include "StoreTestSupport.h"
#include "WaitFor.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

TEST(QuoteArgument, GivesBackExactlyTheTextAsOneArgument) {
    const std::string texts[] = {
        "",
        "plain",
        "two words",
        "say \"hi\"",
        "\"",
        "a\\\"b",
        "ends in \\",
        "\\\\server\\share\\",
        "line\r\nbreak",
        "tab\there",
        "\" -cp evil \"",
        "a\\\\\"b\\",
    };
    for (const std::string& text : texts) {
        const auto args = SplitCommandLine("-x " + QuoteArgument(text) + " tail");
        ASSERT_EQ(args.size(), 3u) << text;
        EXPECT_EQ(args[1], text);
    }
    // Texts without quotes or trailing backslashes are only put in quotes.
    EXPECT_EQ(QuoteArgument("c:\\docs\\report.doc"), "\"c:\\docs\\report.doc\"");
}

TEST(HelperLauncher, BuildsTheRuntimePathArgumentsAndParameterText) {
    EXPECT_EQ(HelperBaseDir("/home/u/Vantrell/Programs"), "/home/u/Vantrell");
    EXPECT_EQ(HelperBaseDir("/Programs"), "");
    EXPECT_EQ(HelperBaseDir("Programs"), "Programs");
    EXPECT_EQ(HelperRuntimePath("/b"), "/b/jre/bin/jrew");
    EXPECT_EQ(HelperProgramsDir("/b"), "/b/Programs");
    EXPECT_EQ(HelperArgumentString("\"/b/Programs\"", "Alarm", "\"/b\" 2 3"),
              "-cp \"/b/Programs\" Alarm \"/b\" 2 3");
    EXPECT_EQ(ParameterFileText({"c:\\docs\\report.doc", "/p", "/b"}),
              "c:\\docs\\report.doc\r\n/p\r\n/b");
    EXPECT_EQ(ParameterFileText({"/x/run.sh", "", "/b"}), "/x/run.sh\r\n\r\n/b");
    EXPECT_EQ(ParameterFileText({}), "");
}

class LauncherTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        fs::create_directories(Path("B/Programs"));
        fs::create_directories(Path("B/jre/bin"));
        m_base = Path("B");
        m_programs = Path("B/Programs");
    }
    // A stand-in runtime: a script that records its arguments, one per line, in `out` and, when
    // the class argument names a parameter file, copies it beside (`out`.params).
    void InstallRuntime(const std::string& body) {
        const std::string runtime = HelperRuntimePath(m_base);
        WriteAll(runtime, "#!/bin/sh\n" + body);
        chmod(runtime.c_str(), 0755);
    }
    std::string m_base, m_programs;
};

TEST_F(LauncherTest, StartsTheRuntimeWithTheSplitArgumentsAndWritesTheParameterFile) {
    InstallRuntime(
        "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$(dirname \"$0\")/args.part\"\n"
        "mv \"$(dirname \"$0\")/args.part\" \"$(dirname \"$0\")/args\"\n");
    const std::string paramPath = m_programs + "/ProgramData.txt";
    const HelperParameterFile params{paramPath, {"c:\\docs\\report.doc", "/p", m_base}};
    const std::string args =
        HelperArgumentString(QuoteArgument(m_programs), "Program", QuoteArgument(paramPath));
    EXPECT_EQ(args, "-cp \"" + m_programs + "\" Program \"" + paramPath + "\"");
    EXPECT_EQ(LaunchHelper(HelperRuntimePath(m_base), args, &params), "None");
    EXPECT_EQ(ReadAll(paramPath), "c:\\docs\\report.doc\r\n/p\r\n" + m_base);
    const std::string recorded = Path("B/jre/bin/args");
    ASSERT_TRUE(WaitForFile(recorded));
    EXPECT_EQ(ReadAll(recorded), "[-cp]\n[" + m_programs + "]\n[Program]\n[" + paramPath + "]\n");

    // A message with a quote and a line break stays one argument.
    fs::remove(recorded);
    const std::string message = "Call \"Bob\"\nat 5 \" -cp x";
    EXPECT_EQ(LaunchHelper(HelperRuntimePath(m_base),
                           HelperArgumentString(QuoteArgument(m_programs), "Message",
                                                QuoteArgument(message))),
              "None");
    ASSERT_TRUE(WaitForFile(recorded));
    EXPECT_EQ(ReadAll(recorded), "[-cp]\n[" + m_programs + "]\n[Message]\n[" + message + "]\n");
}

TEST_F(LauncherTest, TheRuntimeIsToldTheTaskTitle) {
    InstallRuntime(
        "printf '%s' \"${VANTRELL_TASK_TITLE-unset}\" > \"$(dirname \"$0\")/title.part\"\n"
        "mv \"$(dirname \"$0\")/title.part\" \"$(dirname \"$0\")/title\"\n");
    const std::string recorded = Path("B/jre/bin/title");
    const std::string args = HelperArgumentString(QuoteArgument(m_programs), "Alarm", "x 1 0");
    // A title of our own environment is never handed on in place of the task's.
    setenv(kHelperTaskTitleVariable, "Not this task", 1);
    for (const std::string title : {"Wake 'me' \"up\" now", ""}) {
        fs::remove(recorded);
        EXPECT_EQ(LaunchHelper(HelperRuntimePath(m_base), args, nullptr, title), "None");
        ASSERT_TRUE(WaitForFile(recorded));
        EXPECT_EQ(ReadAll(recorded), title);
    }
    unsetenv(kHelperTaskTitleVariable);
}

TEST_F(LauncherTest, ARuntimeThatCannotStartIsReportedAndRecorded) {
    const std::string args = HelperArgumentString(QuoteArgument(m_programs), "Alarm", "\"/b\" 0 0");
    // Nothing at B/jre/bin/jrew and no helper beside this test program.
    ASSERT_FALSE(fs::exists(fs::path(HelperBesideExecutable())));
    // The result names the program that could not be started.
    const std::string missing = HelperBesideExecutable();
    int report = 0;
    EXPECT_EQ(LaunchHelper(HelperRuntimePath(m_base), args, nullptr, "Tea", &report),
              "Error = " + missing + ": No such file or directory\n");
    EXPECT_EQ(report, -1);
    // A runtime that is there but may not be run.
    WriteAll(HelperRuntimePath(m_base), "not a program");
    EXPECT_EQ(LaunchHelper(HelperRuntimePath(m_base), args),
              "Error = " + HelperRuntimePath(m_base) + ": Permission denied\n");
    const std::string log = ReadAll(m_programs + "/runs.log");
    EXPECT_NE(log.find(" Alarms Task 'Tea': Error = " + missing + ": No such file or directory\n"),
              std::string::npos);
    EXPECT_NE(
        log.find(" Alarms Task: Error = " + HelperRuntimePath(m_base) + ": Permission denied\n"),
        std::string::npos);
}

// The parameter file is never written through a link, nor opened when it is a FIFO (which
// would wait for a reader for good): the run fails with the reason and starts nothing.
TEST_F(LauncherTest, AParameterFileThatIsALinkOrAFifoIsNotWritten) {
    InstallRuntime("touch \"$(dirname \"$0\")/started\"\n");
    const std::string args = HelperArgumentString(QuoteArgument(m_programs), "www", "\"x\"");
    const HelperParameterFile params{m_programs + "/www.txt", {"http://x/", "~/x.html"}};
    WriteAll(Path("elsewhere"), "kept");
    fs::create_symlink(Path("elsewhere"), params.path);
    EXPECT_EQ(LaunchHelper(HelperRuntimePath(m_base), args, &params),
              "Error = www.txt: it is a symbolic link, which is not written through\n");
    EXPECT_EQ(ReadAll(Path("elsewhere")), "kept");
    fs::remove(params.path);
    ASSERT_EQ(mkfifo(params.path.c_str(), 0600), 0);
    EXPECT_EQ(LaunchHelper(HelperRuntimePath(m_base), args, &params),
              "Error = www.txt: it is not a regular file\n");
    EXPECT_FALSE(fs::exists(Path("B/jre/bin/started")));
}

// The report pipe: what the helper writes on descriptor 4 reaches the caller's end, and a
// helper that ends without writing is told apart from one that has not yet reported.
TEST_F(LauncherTest, TheHelpersReportArrivesOnItsPipe) {
    using State = HelperReport::State;
    struct Case {
        const char* body;
        State state;
        const char* text;
    } cases[] = {
        {"echo \"failed HTTP 404 from http://x/\" >&4\n", State::Failed, "HTTP 404 from http://x/"},
        {"echo \"ok saved 12 bytes\" >&4\n", State::Succeeded, "saved 12 bytes"},
        {"exit 0\n", State::EndedWithoutReport, ""},
        {"kill -9 $$\n", State::EndedWithoutReport, ""},
    };
    const std::string args = HelperArgumentString(QuoteArgument(m_programs), "Alarm", "\"/b\" 0 0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        InstallRuntime(std::string("[ \"$VANTRELL_HELPER_REPORT_FD\" = 4 ] || exit 3\n") + c.body);
        int fd = -1;
        ASSERT_EQ(LaunchHelper(HelperRuntimePath(m_base), args, nullptr, "", &fd), "None");
        ASSERT_GE(fd, 0);
        std::string received;
        HelperReport report;
        ASSERT_TRUE(WaitFor([&] {
            report = ReadHelperReport(fd, received);
            return report.state != State::Pending;
        }));
        close(fd);
        EXPECT_EQ(report.state, c.state);
        EXPECT_EQ(report.text, c.text);
    }
}

TEST(HelperReport, AReportIsKnownOnlyWhenItIsWhole) {
    using State = HelperReport::State;
    struct Case {
        std::string received;
        bool ended;
        State state;
        std::string text;
    } cases[] = {
        {"", false, State::Pending, ""},
        {"failed HTTP 4", false, State::Pending, ""},
        {"failed HTTP 4", true, State::Failed, "HTTP 4"},
        {"ok\n", false, State::Succeeded, ""},
        {"ok started /bin/x\nmore", false, State::Succeeded, "started /bin/x"},
        {"garbage\n", false, State::EndedWithoutReport, ""},
        {"", true, State::EndedWithoutReport, ""},
        {"ok " + std::string(kHelperReportMaxBytes, 'x'), false, State::Succeeded,
         std::string(kHelperReportMaxBytes - 3, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received.substr(0, 40));
        const HelperReport report = ParseHelperReport(c.received, c.ended);
        EXPECT_EQ(report.state, c.state);
        EXPECT_EQ(report.text, c.text);
    }
    // What the helper writes is one line, however many the outcome had.
    EXPECT_EQ(HelperReportText(false, "a\nb\r\n"), "failed a b\n");
    EXPECT_EQ(HelperReportText(true, std::string(10000, 'y')).size(), kHelperReportMaxBytes);
}

TEST_F(LauncherTest, AParameterFileThatCannotBeWrittenStartsNothing) {
    InstallRuntime("touch \"$(dirname \"$0\")/started\"\n");
    const HelperParameterFile params{Path("B/missing/ProgramData.txt"), {"a", "", "b"}};
    EXPECT_EQ(
        LaunchHelper(HelperRuntimePath(m_base),
                     HelperArgumentString(QuoteArgument(m_programs), "Program", "\"x\""), &params),
        "Error = ProgramData.txt: No such file or directory\n");
    EXPECT_FALSE(fs::exists(Path("B/jre/bin/started")));
}

// A parameter file can hold a login (a URL or a proxy with user:password@, a command line): it
// is private to the user like the store, also when an older run left it readable by others.
TEST_F(LauncherTest, TheParameterFileIsReadableOnlyByTheUser) {
    InstallRuntime("exit 0\n");
    const std::string paramPath = m_programs + "/www.txt";
    const std::string args =
        HelperArgumentString(QuoteArgument(m_programs), "www", QuoteArgument(paramPath));
    for (const bool existed : {false, true}) {
        fs::remove(paramPath);
        if (existed) {
            WriteAll(paramPath, "old");
            chmod(paramPath.c_str(), 0644);
        }
        const HelperParameterFile params{paramPath, {"http://kim:s3cret@host/", "x", "false"}};
        EXPECT_EQ(LaunchHelper(HelperRuntimePath(m_base), args, &params), "None");
        struct stat st {};
        ASSERT_EQ(stat(paramPath.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "existed: " << existed;
    }
}

// The runtime here reads its parameter file only after a while and never signals: the second
// launch must wait for it (it ends) before it rewrites the file.
TEST_F(LauncherTest, ASecondRunNeverTakesTheFirstRunsParameters) {
    // The copy appears under its final name only when complete.
    InstallRuntime(
        "sleep 1\ncp \"$4\" \"$(dirname \"$4\")/copy.$$\" && mv \"$(dirname \"$4\")/copy.$$\" "
        "\"$4.$$\"\n");
    const std::string paramPath = m_programs + "/ProgramData.txt";
    const std::string args =
        HelperArgumentString(QuoteArgument(m_programs), "Program", QuoteArgument(paramPath));
    const HelperParameterFile first{paramPath, {"first", "", m_base}};
    const HelperParameterFile second{paramPath, {"second", "", m_base}};
    EXPECT_EQ(LaunchHelper(HelperRuntimePath(m_base), args, &first), "None");
    EXPECT_EQ(LaunchHelper(HelperRuntimePath(m_base), args, &second), "None");
    auto copies = [&] {
        std::vector<std::string> texts;
        for (const auto& entry : fs::directory_iterator(m_programs))
            if (entry.path().filename().string().starts_with("ProgramData.txt."))
                texts.push_back(ReadAll(entry.path().string()));
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    ASSERT_TRUE(WaitFor([&] { return copies().size() == 2; }));
    EXPECT_EQ(copies(),
              (std::vector<std::string>{"first\r\n\r\n" + m_base, "second\r\n\r\n" + m_base}));
}

}  // namespace
