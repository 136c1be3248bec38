// vantrell-tool simulate and list on hand-made stores: the runs each pass makes, the suspend flag,
// bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>

#include "ScheduleTestSupport.h"
#include "StoreTestSupport.h"

namespace {

// What one call of the tool left behind. The two output streams are kept apart because the tests
// compare standard output as a whole and search standard error for complaints.
struct ToolResult {
    // -1 if the command did not end by exiting, which matches none of the codes 0, 1 and 2
    // expected here.
    int exitCode;
    std::string out;  // standard output
    std::string err;  // standard error
};

class ScheduleToolTest : public TempDirTest {
  protected:
    // For the engines and time texts used inside the test process. The tool is a process of its
    // own and gets the same zone from TZ in its command line.
    ScopedTimeZone zone{"America/New_York"};

    // Runs the tool through the shell and waits for its end. The arguments are pasted in as they
    // stand, so a caller must put single quotes around a date text, which contains blanks.
    ToolResult Tool(const std::string& arguments) {
        // The pipe carries standard output only, so standard error goes to a file. Each call
        // overwrites it, hence it is read into the result before returning.
        const std::string errFile = Path("stderr.txt");
        const std::string command = "TZ=America/New_York " + std::string(VANTRELL_TOOL_PATH) + " " +
                                    arguments + " 2>" + errFile;
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        // Comes after the pipe is read to its end, so the tool is never stopped by a full or
        // closed pipe. It also waits for the tool, so the error file is complete when it is read.
        const int status = pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, ReadAll(errFile)};
    }

    // An hourly FTP task due at 10:00 and a single-run reminder at 10:30.
    void WriteStore(const std::string& path, const std::string& suspend = "No") {
        SchedulerEngine engine;
        engine.m_strSuspendAll = suspend;
        // A simulation that really waited would be held up by this before its runs; the value must
        // also come back unchanged in the written store.
        engine.m_strWakeDelay = "59";
        Schedule ftp;
        ftp.nextRun = "Mon Mar 22 10:00:00 1999";
        Schedule reminder;
        reminder.title = "Reminder";
        reminder.type = "Message";
        reminder.nextRun = "Mon Mar 22 10:30:00 1999";
        reminder.runMode = "1";
        engine.AppendTaskRow(RowOf(ftp));
        engine.AppendTaskRow(RowOf(reminder));
        // A failed assertion leaves only this function, not the test that called it; the test then
        // goes on and fails at its own checks.
        ASSERT_TRUE(engine.SaveStoreFile(path).ok);
    }
};

// The range starts 20 seconds before the first due time and ends 10 seconds after 11:00, so it
// takes in 10:00, 10:30 and 11:00, and nothing is overdue at the start.
TEST_F(ScheduleToolTest, SimulateRecordsEveryDueRunAndWritesTheResult) {
    WriteStore(Path("Archive.txt"));
    const ToolResult run = Tool("simulate " + Path("Archive.txt") +
                                " --from 'Mon Mar 22 09:59:40 1999' --to 'Mon Mar 22 11:00:10 1999'"
                                " --out " +
                                Path("out.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "Mon, 03/22/1999, 10:00 AM : Ran FTP Task 'Nightly upload' : Error Message: None\n"
              "Mon, 03/22/1999, 10:30 AM : Ran Message Task 'Reminder' : Error Message: None\n"
              "Mon, 03/22/1999, 11:00 AM : Ran FTP Task 'Nightly upload' : Error Message: None\n");

    SchedulerEngine after;
    ASSERT_EQ(after.LoadStoreFile(Path("out.txt")).outcome, StoreOutcome::Loaded);
    EXPECT_EQ(after.m_logLines.size(), 3u);
    // Two hourly steps from 10:00, one for each run made. The reminder has run mode "1", so its
    // only run leaves it expired.
    EXPECT_EQ(after.m_taskTable[1][NextRun], "Mon Mar 22 12:00:00 1999");
    EXPECT_EQ(after.m_taskTable[2][TaskStatus], "Task Expired");
    EXPECT_EQ(after.m_strWakeDelay, "59");  // no waiting happened, nothing else changed
}

TEST_F(ScheduleToolTest, SimulatePrintsTheRunsItsStartUpPassedOver) {
    WriteStore(Path("Archive.txt"));
    // From 13:20: the hourly task's runs at 10:00 .. 13:00 and the reminder's one were missed
    // (a single run in the past still takes its next time in the future, 13:30).
    const ToolResult run =
        Tool("simulate " + Path("Archive.txt") +
             " --from 'Mon Mar 22 13:20:00 1999' --to 'Mon Mar 22 14:00:10 1999'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The notice goes to standard output ahead of the run lines. The hourly task missed 10:00,
    // 11:00, 12:00 and 13:00, which makes 4. The reminder counts once, not again for 11:30 and
    // 12:30, as it had a single run to make.
    EXPECT_EQ(run.out,
              " Vantrell was not running when these runs were due; they were passed over:\n"
              " 'Nightly upload': 4 runs\n"
              " 'Reminder': 1 run\n"
              "Mon, 03/22/1999, 01:30 PM : Ran Message Task 'Reminder' : Error Message: None\n"
              "Mon, 03/22/1999, 02:00 PM : Ran FTP Task 'Nightly upload' : Error Message: None\n");
}

// The program turns every suspend flag but "Yes" into "No" after its start-up pass, so the
// timer's passes run; only "Yes" keeps them from running.
TEST_F(ScheduleToolTest, SimulateReadsTheSuspendFlagAsTheProgramDoes) {
    // A flag as stored, the number of runs it lets through, and the flag expected in the written
    // store. "yes" stands beside "Yes" to show that the case of the letters matters.
    struct Case {
        std::string flag;
        std::size_t runs;
        std::string saved;
    } cases[] = {
        {"No", 3, "No"}, {"maybe", 3, "No"}, {"", 3, "No"}, {"yes", 3, "No"}, {"Yes", 0, "Yes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("suspend flag '" + c.flag + "'");
        WriteStore(Path("Archive.txt"), c.flag);
        const ToolResult run =
            Tool("simulate " + Path("Archive.txt") +
                 " --from 'Mon Mar 22 09:59:40 1999' --to 'Mon Mar 22 11:00:10 1999'"
                 " --out " +
                 Path("out.txt"));
        ASSERT_EQ(run.exitCode, 0) << c.flag << run.err;
        // Each run prints one line, so the line breaks count the runs: 10:00, 10:30 and 11:00 make
        // 3. Starting before 10:00 keeps the notice of passed-over runs out of the count.
        EXPECT_EQ(static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n')),
                  c.runs)
            << c.flag << "\n"
            << run.out;
        // A suspended store is no error: the exit code is still 0, and only the word on standard
        // error explains the empty output.
        EXPECT_EQ(run.err.find("suspended") != std::string::npos, c.flag == "Yes")
            << c.flag << run.err;
        SchedulerEngine after;
        ASSERT_EQ(after.LoadStoreFile(Path("out.txt")).outcome, StoreOutcome::Loaded);
        EXPECT_EQ(after.m_strSuspendAll, c.saved) << c.flag;
    }
}

// A daily 09:00 task across the night the clocks go forward (8 March 2026 in New York): 10:00
// after it by default, 09:00 with --keep-clock-time, which may stand anywhere among the options.
TEST_F(ScheduleToolTest, SimulateKeepsTheClockTimeWhenAsked) {
    SchedulerEngine engine;
    Schedule daily;
    daily.nextRun = "Sat Mar 07 09:00:00 2026";
    daily.unit = "Day";
    engine.AppendTaskRow(RowOf(daily));
    ASSERT_TRUE(engine.SaveStoreFile(Path("Archive.txt")).ok);
    const std::string range = " --from 'Sat Mar 07 08:59:00 2026' --to 'Mon Mar 09 11:00:00 2026'";
    const std::string line = " : Ran FTP Task 'Nightly upload' : Error Message: None\n";
    const ToolResult elapsed = Tool("simulate " + Path("Archive.txt") + range);
    ASSERT_EQ(elapsed.exitCode, 0) << elapsed.err;
    // 24 hours after 09:00 winter time is 10:00 summer time on Sunday. Monday's run is 24 hours
    // after that, so it stays at 10:00.
    EXPECT_EQ(elapsed.out, "Sat, 03/07/2026, 09:00 AM" + line + "Sun, 03/08/2026, 10:00 AM" + line +
                               "Mon, 03/09/2026, 10:00 AM" + line);
    // The option before, after and between the two time options.
    for (const std::string& args :
         std::vector<std::string>{" --keep-clock-time" + range, range + " --keep-clock-time",
                                  " --from 'Sat Mar 07 08:59:00 2026' --keep-clock-time --to 'Mon "
                                  "Mar 09 11:00:00 2026'"}) {
        const ToolResult keep = Tool("simulate " + Path("Archive.txt") + args);
        ASSERT_EQ(keep.exitCode, 0) << args << keep.err;
        EXPECT_EQ(keep.out, "Sat, 03/07/2026, 09:00 AM" + line + "Sun, 03/08/2026, 09:00 AM" +
                                line + "Mon, 03/09/2026, 09:00 AM" + line)
            << args;
    }
    // The option takes no value, so the "yes" is left over and the command line is refused with 2.
    EXPECT_EQ(Tool("simulate " + Path("Archive.txt") + range + " --keep-clock-time yes").exitCode,
              2);
}

// Exit code 1 stands for a time or store that cannot be used, 2 for a command line that is wrong
// in itself, such as one without --to.
TEST_F(ScheduleToolTest, SimulateRefusesBadTimesAndDamagedStores) {
    WriteStore(Path("Archive.txt"));
    // Each text breaks one rule and must get the complaint for that rule. 22 March 1999 was a
    // Monday, so "Tue" is refused here, although the engine's own reading of a date ignores the
    // weekday name.
    struct Case {
        const char* from;
        const char* complaint;
    } cases[] = {
        {"Mon Mar 22 25:00:00 1999", "no such date or time"},
        {"Tue Mar 22 10:00:00 1999", "that date is a Mon"},
        {"Mon Mxr 22 10:00:00 1999", "no such month"},
        {"Mon Mar 22 10:00 1999", "expected Www Mmm DD HH:MM:SS YYYY"},
    };
    for (const Case& c : cases) {
        const ToolResult run = Tool("simulate " + Path("Archive.txt") + " --from '" + c.from +
                                    "' --to 'Mon Mar 22 11:00:00 1999'");
        EXPECT_EQ(run.exitCode, 1) << c.from;
        EXPECT_NE(run.err.find(c.complaint), std::string::npos) << run.err;
    }
    // The escape ends at "V", which is no hex digit, so the file is the byte 5 and five letters,
    // the 6 bytes of the given length.
    WriteAll(Path("damaged.txt"), std::string("\x05Vantr", 6));
    ToolResult damaged = Tool("simulate " + Path("damaged.txt") +
                              " --from 'Mon Mar 22 10:00:00 1999' --to 'Mon Mar 22 11:00:00 1999'");
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.err.find("damaged.txt"), std::string::npos) << damaged.err;
    ToolResult missing = Tool("list " + Path("nothing.txt"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(
        Tool("simulate " + Path("Archive.txt") + " --from 'Mon Mar 22 10:00:00 1999'").exitCode, 2);
}

TEST_F(ScheduleToolTest, ListPrintsTheTaskListExport) {
    WriteStore(Path("Archive.txt"));
    const ToolResult run = Tool("list " + Path("Archive.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each column is filled up with blanks to a fixed width: 20, 20, 20, 30, 30, 20 and 100.
    // "Nightly upload" has 14 characters and so takes 6 blanks. With the line end this makes 242
    // bytes.
    const std::string first = "Nightly upload" + std::string(6, ' ') + "FTP" +
                              std::string(17, ' ') + "On Schedule" + std::string(9, ' ') +
                              "Mon, 03/22/99, 10:00 AM" + std::string(7, ' ') + "No Previous Run" +
                              std::string(15, ' ') + "Every 1 Hours" + std::string(7, ' ') +
                              "No Exceptions" + std::string(87, ' ') + "\r\n";
    ASSERT_EQ(run.out.substr(0, first.size()), first);
    // Fixed widths make both task lines equally long, so two tasks give 484 bytes, with no heading
    // or closing line.
    EXPECT_EQ(run.out.size(), 2 * first.size());
}

}  // namespace
