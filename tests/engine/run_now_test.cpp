// A run the user asks for outside the passes: it logs a run line and leaves the schedule alone,
// holds the table as a pass does, and a due run whose only passes it took is made late, once.
#include <gtest/gtest.h>

#include "ScheduleTestSupport.h"

namespace {

class RunNow : public ::testing::Test {
  protected:
    RunNow() : zone("UTC") {
        engine.SetClock([this] { return now; });
        engine.SetAwakeClock([this] { return static_cast<std::int64_t>(now); });
        engine.m_strWakeDelay = "0";
        engine.SetHost(&host);
        engine.RegisterRunner("FTP", [this](const TaskRow& row, const std::string&) {
            ran.push_back(row[TaskTitle]);
            if (during) during();
            if (row[TaskTitle] == "slow") now += 90;  // past both passes of the next minute
            return std::string("No Error");
        });
        Schedule slow;
        slow.title = "slow";
        slow.nextRun = "Mon Mar 22 11:00:00 1999";
        engine.AppendTaskRow(RowOf(slow));
        Schedule due;
        due.title = "due";
        due.every = "5";
        due.unit = "Minute";
        due.nextRun = "Mon Mar 22 10:01:00 1999";
        engine.AppendTaskRow(RowOf(due));
    }

    ScopedTimeZone zone;
    std::time_t now = At("Mon Mar 22 10:00:00 1999") + 40;
    RecordingHost host;
    SchedulerEngine engine;
    std::vector<std::string> ran;
    std::function<void()> during;  // called inside each run
};

TEST_F(RunNow, LogsARunLineAndLeavesTheScheduleAlone) {
    ASSERT_TRUE(engine.RunTaskNow(1));
    EXPECT_EQ(engine.m_logLines.back().substr(engine.m_logLines.back().find(" : ")),
              " : Ran FTP Task 'slow' : Error Message: No Error");
    EXPECT_EQ(engine.m_taskTable[1][NextRun], "Mon Mar 22 11:00:00 1999");
    EXPECT_EQ(engine.m_taskTable[1][PreviousRun], "NotSet");
    EXPECT_EQ(engine.m_taskTable[1][TaskStatus], kStatusOnSchedule);
    // Rows that hold no task, and a type without a runner, run nothing.
    EXPECT_FALSE(engine.RunTaskNow(0));
    EXPECT_FALSE(engine.RunTaskNow(3));
    engine.m_taskTable[2][TaskType] = "Lotus123";
    EXPECT_FALSE(engine.RunTaskNow(2));
    EXPECT_EQ(ran, std::vector<std::string>{"slow"});
}

TEST_F(RunNow, ADueRunWhosePassesItTookIsMadeLateOnce) {
    // The run began at 10:00:40 and ended at 10:02:10: both passes of 10:01 found it running
    // (and returned at once), so "due" is owed its 10:01 run, not passed over.
    ASSERT_TRUE(engine.RunTaskNow(1));
    engine.CheckTasks();
    now = At("Mon Mar 22 10:02:00 1999") + 30;
    engine.CheckTasks();
    EXPECT_EQ(ran, (std::vector<std::string>{"slow", "due"}));
    EXPECT_EQ(engine.m_taskTable[1][TaskTitle], "due");  // sorted first by its next run
    EXPECT_EQ(engine.m_taskTable[1][NextRun], "Mon Mar 22 10:06:00 1999");
}

TEST_F(RunNow, RefusesWhileAPassRuns) {
    bool refused = false;
    during = [&] { refused = !engine.RunTaskNow(1); };
    now = At("Mon Mar 22 10:01:00 1999") + 10;
    engine.CheckTasks();
    EXPECT_TRUE(refused);
}

}  // namespace
