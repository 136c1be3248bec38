// The scheduler's pass on a table in memory with a clock of the test's own: due, missed, single,
// ended and suspended runs, catch-up and sorting.
#include <gtest/gtest.h>

#include "ScheduleTestSupport.h"

namespace {

struct RunRecord {
    std::string title;
    std::string workDir;
    std::string nextRun;  // as the runner saw it
    std::string status;
};

// An engine in New York time with a settable clock and a recording runner for every type.
class SchedulerPass : public ::testing::Test {
  protected:
    ScopedTimeZone zone{"America/New_York"};
    SchedulerEngine engine;
    RecordingHost host;
    std::time_t now = 0;
    std::vector<RunRecord> runs;

    void SetUp() override {
        engine.SetHost(&host);
        engine.SetClock([this] { return now; });
        engine.m_strWorkDir = "/opt/vantrell/bin";
        engine.m_strWakeDelay = "0";
        // Two kinds of each working-directory rule, as the window registers them.
        const std::pair<const char*, bool> kinds[] = {{kTypeFtp, false},
                                                      {kTypeBasicArchive, false},
                                                      {kTypeExecutable, true},
                                                      {kTypeMessage, true},
                                                      {kTypeWww, true}};
        for (const auto& [type, takesWorkDir] : kinds)
            engine.RegisterRunner(
                type,
                [this](const TaskRow& row, const std::string& dir) {
                    runs.push_back({row[TaskTitle], dir, row[NextRun], row[TaskStatus]});
                    return std::string("No Error");
                },
                takesWorkDir);
    }
    void Add(const Schedule& s) { ASSERT_TRUE(engine.AppendTaskRow(RowOf(s))); }
    void PassAt(const std::string& text, int seconds = 0) {
        now = At(text) + seconds;
        engine.CheckTasks();
    }
    const TaskRow& Row(int r) { return engine.m_taskTable[r]; }
};

TEST_F(SchedulerPass, DueTaskRunsOnceInItsMinute) {
    Schedule s;
    s.nextRun = "Mon Mar 22 10:00:00 1999";
    Add(s);
    PassAt("Mon Mar 22 09:59:00 1999", 59);
    EXPECT_TRUE(runs.empty());
    PassAt("Mon Mar 22 10:00:00 1999", 59);
    ASSERT_EQ(runs.size(), 1u);
    // moved on and re-tested before the run
    EXPECT_EQ(runs[0].nextRun, "Mon Mar 22 11:00:00 1999");
    EXPECT_EQ(runs[0].status, "On Schedule");
    EXPECT_EQ(Row(1)[PreviousRun], "Mon Mar 22 10:00:00 1999");
    ASSERT_EQ(engine.m_logLines.size(), 1u);
    EXPECT_EQ(
        engine.m_logLines[0],
        "Mon, 03/22/1999, 10:00 AM : Ran FTP Task 'Nightly upload' : Error Message: No Error");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"wake", "wait 0", "log", "fill"}));
    PassAt("Mon Mar 22 10:00:00 1999", 59);
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(SchedulerPass, TwoTasksInTheSameMinuteRunInTableOrder) {
    Schedule a, b;
    a.title = "first";
    b.title = "second";
    a.nextRun = b.nextRun = "Mon Mar 22 10:00:00 1999";
    b.type = "Executable";
    Add(a);
    Add(b);
    PassAt("Mon Mar 22 10:00:00 1999");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].title, "first");
    EXPECT_EQ(runs[0].workDir, "");  // FTP is not handed the working directory
    EXPECT_EQ(runs[1].title, "second");
    EXPECT_EQ(runs[1].workDir, "/opt/vantrell/bin");
}

TEST_F(SchedulerPass, CatchUpPassesMissedRunsWithoutRunningThem) {
    struct Case {
        int startMinute, startSecond;
        const char* next;
        const char* previous;
    } cases[] = {
        {0, 20, "Mon Mar 22 12:00:00 1999", "Mon Mar 22 11:00:00 1999"},
        {5, 0, "Mon Mar 22 13:00:00 1999", "Mon Mar 22 12:00:00 1999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "started at minute " << c.startMinute << ", second " << c.startSecond);
        SchedulerEngine fresh;
        fresh.SetHost(&host);
        fresh.SetClock([this] { return now; });
        int ran = 0;
        fresh.RegisterRunner("FTP", [&](const TaskRow&, const std::string&) {
            ++ran;
            return std::string();
        });
        Schedule s;
        s.nextRun = "Mon Mar 22 10:00:00 1999";
        s.status = "Suspended";  // a catch-up makes a suspended task active again
        fresh.AppendTaskRow(RowOf(s));
        now = At("Mon Mar 22 12:00:00 1999") + c.startMinute * 60 + c.startSecond;
        fresh.CheckTasks();
        EXPECT_EQ(fresh.m_taskTable[1][NextRun], c.next);
        EXPECT_EQ(fresh.m_taskTable[1][PreviousRun], c.previous);
        EXPECT_EQ(fresh.m_taskTable[1][TaskStatus], "On Schedule");
        EXPECT_TRUE(fresh.m_bRefreshPending);
        EXPECT_EQ(ran, 0);
        EXPECT_TRUE(fresh.m_logLines.empty());
        if (c.startMinute == 0) {
            now += 30;  // the timer's first pass, 12:00:50, runs it
            fresh.CheckTasks();
            EXPECT_EQ(ran, 1);
            EXPECT_EQ(fresh.m_taskTable[1][NextRun], "Mon Mar 22 13:00:00 1999");
        }
    }
}

TEST_F(SchedulerPass, SingleRunInThePastRunsAtItsNextFutureTimeAndExpires) {
    Schedule s;
    s.nextRun = "Mon Mar 22 08:00:00 1999";
    s.runMode = "1";
    Add(s);
    PassAt("Mon Mar 22 10:30:00 1999");
    EXPECT_EQ(Row(1)[NextRun], "Mon Mar 22 11:00:00 1999");
    EXPECT_EQ(Row(1)[TaskStatus], "On Schedule");
    PassAt("Mon Mar 22 11:00:00 1999");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].status, "Task Expired");  // set just before the run
    PassAt("Mon Mar 22 12:00:00 1999");
    PassAt("Tue Mar 23 12:00:00 1999");
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(Row(1)[NextRun], "Mon Mar 22 12:00:00 1999");  // an expired task is left alone
}

TEST_F(SchedulerPass, EndTimeIsComparedWithTheNewNextRun) {
    Schedule s;
    s.nextRun = "Mon Mar 22 10:00:00 1999";
    s.endOn = "1";
    s.endTime = "Mon Mar 22 11:00:00 1999";
    Add(s);
    PassAt("Mon Mar 22 10:00:00 1999");
    EXPECT_EQ(Row(1)[TaskStatus], "On Schedule");  // end equals the new next run: runs once more
    PassAt("Mon Mar 22 11:00:00 1999");
    EXPECT_EQ(Row(1)[TaskStatus], "Task Expired");
    EXPECT_EQ(runs.size(), 2u);
    // The end time is only read when it is active.
    Schedule open = s;
    open.endOn = "0";
    open.endTime = "Sun Mar 21 11:00:00 1999";
    open.nextRun = "Mon Mar 22 12:00:00 1999";
    Add(open);
    PassAt("Mon Mar 22 12:00:00 1999");
    EXPECT_EQ(engine.m_taskTable[2][TaskStatus], "On Schedule");
}

TEST_F(SchedulerPass, DueSkippedAndSuspendedRunsAreConsumedSilently) {
    struct Case {
        const char* status;
        const char* codes;
        const char* after;
    } cases[] = {
        {"Skip Next Run", "", "On Schedule"},
        {"Skip Next Run", "5", "Skip Next Run"},  // Mondays: the following run is skipped too
        {"Suspended", "", "Suspended"},
        {"Task Expired", "", "Task Expired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " with exception codes '" + c.codes + "'");
        SchedulerEngine fresh;
        fresh.SetClock([this] { return now; });
        int ran = 0;
        fresh.RegisterRunner("FTP", [&](const TaskRow&, const std::string&) {
            ++ran;
            return std::string();
        });
        Schedule s;
        s.nextRun = "Mon Mar 22 10:00:00 1999";
        s.status = c.status;
        s.exceptOn = "1";
        s.codes = c.codes;
        fresh.AppendTaskRow(RowOf(s));
        now = At("Mon Mar 22 10:00:00 1999");
        fresh.CheckTasks();
        const bool expired = std::string(c.status) == "Task Expired";
        EXPECT_EQ(fresh.m_taskTable[1][NextRun],
                  expired ? "Mon Mar 22 10:00:00 1999" : "Mon Mar 22 11:00:00 1999")
            << c.status;
        EXPECT_EQ(fresh.m_taskTable[1][TaskStatus], c.after) << c.status << c.codes;
        EXPECT_EQ(ran, 0);
        EXPECT_TRUE(fresh.m_logLines.empty());
    }
}

TEST_F(SchedulerPass, EveryTaskIsExaminedOnceWhateverTheSortsDo) {
    // Row 1 is skipped and moves behind row 2; sorting right away would put row 2 where row 1
    // was and let the pass miss it.
    Schedule skipped, due;
    skipped.title = "skipped";
    skipped.status = "Skip Next Run";
    skipped.nextRun = due.nextRun = "Mon Mar 22 10:00:00 1999";
    due.title = "due";
    due.every = "2";
    Add(skipped);
    Add(due);
    PassAt("Mon Mar 22 10:00:00 1999");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].title, "due");
    // sorted after the loop: the skipped task's 11:00 comes before the run task's 12:00
    EXPECT_EQ(Row(1)[TaskTitle], "skipped");
    EXPECT_EQ(Row(1)[NextRun], "Mon Mar 22 11:00:00 1999");
    EXPECT_EQ(Row(2)[NextRun], "Mon Mar 22 12:00:00 1999");
}

TEST_F(SchedulerPass, PendingRefreshSortsAtTheStartOfThePass) {
    Schedule late, early;
    late.title = "late";
    late.nextRun = "Mon Mar 22 12:00:00 1999";
    early.title = "early";
    early.nextRun = "Mon Mar 22 11:00:00 1999";
    Add(late);
    Add(early);
    engine.m_bRefreshPending = true;
    PassAt("Mon Mar 22 10:00:00 1999");
    EXPECT_EQ(Row(1)[TaskTitle], "early");
    EXPECT_FALSE(engine.m_bRefreshPending);
    EXPECT_EQ(host.calls, std::vector<std::string>{"fill"});
}

// A next run in the past that its interval cannot move on ("every 0", an unknown unit, a
// step back, a year past 9999) would stay in the past for ever: the task has expired, as a
// due one does, and nothing is recorded as its previous run.
TEST_F(SchedulerPass, CatchUpEndsWhenTheNextRunCannotMove) {
    struct Case {
        const char* every;
        const char* unit;
        const char* next;
        const char* now;
        bool expires;
    } cases[] = {
        {"0", "Minute", "Mon Mar 22 08:00:00 1999", "Mon Mar 22 10:00:00 1999", true},
        {"1", "Fortnight", "Mon Mar 22 08:00:00 1999", "Mon Mar 22 10:00:00 1999", true},
        {"-5", "Day", "Mon Mar 22 08:00:00 1999", "Mon Mar 22 10:00:00 1999", true},
        {"1", "Hour", "NoData", "Mon Mar 22 10:00:00 1999", false},
        {"15", "Minute", "Fri Dec 31 23:30:00 9999", "Fri Dec 31 23:59:00 9999", true},
        {"1", "Month", "Fri Oct 15 09:00:00 9999", "Fri Dec 31 23:59:00 9999", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("every ") + c.every + " " + c.unit + " from " + c.next + " at " +
                     c.now);
        for (bool fast : {true, false}) {
            SCOPED_TRACE(fast ? "catch-up at once" : "catch-up step by step");
            SchedulerEngine fresh;
            fresh.SetFastCatchUp(fast);
            fresh.SetClock([this] { return now; });
            Schedule s;
            s.nextRun = c.next;
            s.every = c.every;
            s.unit = c.unit;
            fresh.AppendTaskRow(RowOf(s));
            const std::string previous = fresh.m_taskTable[1][PreviousRun];
            now = At(c.now);
            fresh.CheckTasks();
            fresh.CheckTasks();
            const TaskRow& row = fresh.m_taskTable[1];
            const std::string next = row[NextRun];
            // Never moved back, nor past what a date-time text can hold.
            EXPECT_TRUE(next == c.next || IsEarlier(TimeValueOfText(c.next), TimeValueOfText(next)))
                << c.every << " " << c.unit << " -> " << next;
            EXPECT_EQ(next.size(), std::string(c.next).size()) << next;
            EXPECT_EQ(row[TaskStatus] == "Task Expired", c.expires) << c.every << " " << c.unit;
            if (c.expires) {
                EXPECT_FALSE(IsEarlier(TimeValueOfText(next), TimeValueOfText(row[PreviousRun])));
                // The step that could not be taken records no run that never happened.
                if (std::string(c.next).find("9999") == std::string::npos) {
                    EXPECT_EQ(row[PreviousRun], previous);
                }
            }
        }
    }
}

TEST_F(SchedulerPass, DueTaskWhoseIntervalCannotMoveRunsOnlyOnce) {
    for (const char* unit : {"Minute", "Fortnight"}) {
        runs.clear();
        engine.RemoveTaskRow(1);
        Schedule s;
        s.nextRun = "Mon Mar 22 10:00:00 1999";
        s.every = std::string(unit) == "Minute" ? "0" : "1";
        s.unit = unit;
        Add(s);
        PassAt("Mon Mar 22 10:00:00 1999", 5);
        PassAt("Mon Mar 22 10:00:00 1999", 35);
        EXPECT_EQ(runs.size(), 1u) << unit;
        EXPECT_EQ(Row(1)[TaskStatus], "Task Expired") << unit;
    }
}

TEST_F(SchedulerPass, ARunWhoseNextRunWouldPassTheYear9999Expires) {
    Schedule s;
    s.nextRun = "Fri Dec 31 09:00:00 9999";
    s.every = "1";
    s.unit = "Year";
    Add(s);
    PassAt("Fri Dec 31 09:00:00 9999", 5);
    PassAt("Fri Dec 31 09:00:00 9999", 35);
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(Row(1)[TaskStatus], "Task Expired");
    EXPECT_EQ(Row(1)[NextRun], "Fri Dec 31 09:00:00 9999");
    EXPECT_EQ(Row(1)[PreviousRun], "Fri Dec 31 09:00:00 9999");
}

TEST_F(SchedulerPass, UnknownTypeIsMovedOnWokenButNotRunOrLogged) {
    Schedule s;
    s.type = "Gopher";
    s.nextRun = "Mon Mar 22 10:00:00 1999";
    Add(s);
    engine.m_strWakeDelay = "7";
    PassAt("Mon Mar 22 10:00:00 1999");
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(engine.m_logLines.empty());
    EXPECT_EQ(Row(1)[NextRun], "Mon Mar 22 11:00:00 1999");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"wake", "wait 7"}));
    EXPECT_EQ(engine.m_nWakeDelay, 7);
}

// A kind given a runner twice, or a runner replaced for a kind that has none, is a fault of the
// program's set-up: it must not go unnoticed (the run would silently never happen).
TEST(SchedulerDispatchDeathTest, DoubledOrUnknownRunnerEndsTheProgram) {
    const auto none = [](const TaskRow&, const std::string&) { return std::string(); };
    EXPECT_DEATH(
        {
            SchedulerEngine engine;
            engine.RegisterRunner(kTypeFtp, none);
            engine.RegisterRunner(kTypeFtp, none);
        },
        "\"FTP\" is given a runner twice");
    EXPECT_DEATH(
        {
            SchedulerEngine engine;
            engine.ReplaceRunner("Gopher", none);
        },
        "\"Gopher\" has no runner to replace");
}

TEST(SchedulerDispatch, TypesKeepTheOrderTheyWereRegisteredIn) {
    SchedulerEngine engine;
    const auto none = [](const TaskRow&, const std::string&) { return std::string(); };
    for (const char* type : {kTypeWww, kTypeFtp, kTypeMessage}) engine.RegisterRunner(type, none);
    engine.ReplaceRunner(kTypeFtp, none);
    EXPECT_EQ(engine.DispatchOrder(), (std::vector<std::string>{kTypeWww, kTypeFtp, kTypeMessage}));
}

TEST_F(SchedulerPass, APassStartedDuringTheWakeDelayDoesNothing) {
    Schedule a, b;
    a.nextRun = b.nextRun = "Mon Mar 22 10:00:00 1999";
    b.title = "second";
    Add(a);
    Add(b);
    bool sawGuard = false;
    host.duringWait = [&] {
        sawGuard = engine.PassInProgress();
        engine.m_nCurrentRow = 2;  // a window event picked another row meanwhile
        engine.CheckTasks();
    };
    PassAt("Mon Mar 22 10:00:00 1999");
    EXPECT_TRUE(sawGuard);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].title, "Nightly upload");
    EXPECT_EQ(runs[1].title, "second");
    EXPECT_EQ(engine.m_logLines.size(), 2u);
    EXPECT_FALSE(engine.PassInProgress());
}

// A run that takes minutes (a slow upload, a long wake delay) holds every other pass off. The
// runs that came due meanwhile are made by the pass that follows, once each; the pass after
// that, or one that comes only much later, runs nothing twice.
TEST_F(SchedulerPass, RunsDueWhileAPassWasUnderWayAreMadeByTheNextPass) {
    struct Case {
        const char* name;
        int slowSeconds;        // how long the slow run takes, from 10:00:10
        int nextPassAt;         // seconds after 10:00:00
        bool lateRuns;          // the runs of 10:01 and 10:02 are made by that pass
        int awakeSeconds = -1;  // of the slow run, when the computer slept through the rest
    };
    const Case cases[] = {
        {"next tick after a pass of two minutes", 125, 150, true},
        {"next tick in the minute after the pass ended", 125, 185, true},
        {"passes held off for long (Stop all, an edit)", 125, 600, false},
        {"a pass within its own minute", 20, 40, false},
        {"the computer slept during the run", 125, 185, false, 5},
    };
    std::int64_t awake = 0;
    engine.SetAwakeClock([&] { return awake; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.SetTaskCount(0);
        runs.clear();
        Schedule slow, at1, at2, later;
        slow.title = "slow";
        slow.unit = "Day";
        slow.nextRun = "Mon Mar 22 10:00:00 1999";
        at1.title = "at 10:01";
        at1.nextRun = "Mon Mar 22 10:01:00 1999";
        at2.title = "at 10:02";
        at2.type = "Message";
        at2.runMode = "1";
        at2.nextRun = "Mon Mar 22 10:02:00 1999";
        later.title = "at 10:30";
        later.nextRun = "Mon Mar 22 10:30:00 1999";
        for (const Schedule& s : {slow, at1, at2, later}) Add(s);
        const std::time_t start = At("Mon Mar 22 10:00:00 1999");
        engine.ReplaceRunner("FTP", [&](const TaskRow& row, const std::string& dir) {
            runs.push_back({row[TaskTitle], dir, row[NextRun], row[TaskStatus]});
            if (row[TaskTitle] == "slow") {
                now = start + c.slowSeconds;
                awake += c.awakeSeconds < 0 ? c.slowSeconds : c.awakeSeconds;
            }
            return std::string("No Error");
        });
        now = start + 10;
        engine.CheckTasks();
        ASSERT_EQ(runs.size(), 1u);
        now = start + c.nextPassAt;
        engine.CheckTasks();
        std::vector<std::string> titles;
        for (const RunRecord& r : runs) titles.push_back(r.title);
        if (c.lateRuns) {
            EXPECT_EQ(titles, (std::vector<std::string>{"slow", "at 10:01", "at 10:02"}));
            auto row = [&](const std::string& title) -> const TaskRow& {
                int r = 1;
                while (r < engine.m_nTaskCount && Row(r)[TaskTitle] != title) ++r;
                return Row(r);
            };
            EXPECT_EQ(row("at 10:01")[PreviousRun], "Mon Mar 22 10:01:00 1999");
            EXPECT_EQ(row("at 10:02")[TaskStatus], "Task Expired");
        } else {
            EXPECT_EQ(titles, (std::vector<std::string>{"slow"}));
        }
        // The passes that follow run no task a second time.
        now += 20;
        engine.CheckTasks();
        now += 60;
        engine.CheckTasks();
        std::map<std::string, int> times;
        for (const RunRecord& r : runs) EXPECT_EQ(++times[r.title], 1) << r.title;
    }
}

// The late runs after a long pass are owed only to the tasks that were there during it. A task
// created, or edited into a new row, after that pass with a start inside those minutes is caught
// up like any start in the past, not run at once; the tasks that waited, also after a sort and a
// Suspend, are run late as before.
TEST_F(SchedulerPass, LateRunsAreOnlyForTasksThatWereThereDuringTheLongPass) {
    Schedule slow, waited, suspended, toEdit;
    slow.title = "slow";
    slow.unit = "Day";
    slow.nextRun = "Mon Mar 22 10:00:00 1999";
    waited.title = "waited";
    waited.nextRun = "Mon Mar 22 10:01:00 1999";
    suspended.title = "suspended later";
    suspended.nextRun = "Mon Mar 22 10:01:00 1999";
    toEdit.title = "edited";
    toEdit.nextRun = "Mon Mar 22 10:02:00 1999";
    for (const Schedule& s : {slow, waited, suspended, toEdit}) Add(s);
    const std::time_t start = At("Mon Mar 22 10:00:00 1999");
    std::int64_t awake = 0;
    engine.SetAwakeClock([&] { return awake; });
    host.duringWait = [&] {
        if (engine.m_nCurrentRow == 1 && now < start + 60) now = awake = start + 125;
    };
    PassAt("Mon Mar 22 10:00:00 1999", 10);
    ASSERT_EQ(runs.size(), 1u);

    // Between the two passes: a sort, a Suspend, an edit that writes a new row, a new task.
    engine.SortTaskTable();
    int suspendedRow = 1;
    while (Row(suspendedRow)[TaskTitle] != "suspended later") ++suspendedRow;
    engine.m_taskTable.cell(suspendedRow, TaskStatus) = kStatusSuspended;
    int editRow = 1;
    while (Row(editRow)[TaskTitle] != "edited") ++editRow;
    TaskRow edited = Row(editRow);
    edited[Param1] = "the other server";
    edited[NextRun] = edited[StartTime] = "Mon Mar 22 10:01:00 1999";
    engine.RemoveTaskRow(editRow);
    ASSERT_TRUE(engine.AppendTaskRow(edited));
    Schedule created;
    created.title = "created";
    created.nextRun = "Mon Mar 22 10:01:00 1999";
    Add(created);

    PassAt("Mon Mar 22 10:02:00 1999", 10);
    std::vector<std::string> titles;
    for (const RunRecord& r : runs) titles.push_back(r.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"slow", "waited"}));
    auto row = [&](const std::string& title) -> const TaskRow& {
        int r = 1;
        while (r < engine.m_nTaskCount && Row(r)[TaskTitle] != title) ++r;
        return Row(r);
    };
    // The suspended task had its due run passed as a suspended one is: moved on, still
    // suspended. The new rows were caught up to their next run after now.
    EXPECT_EQ(row("suspended later")[TaskStatus], kStatusSuspended);
    EXPECT_EQ(row("suspended later")[NextRun], "Mon Mar 22 11:01:00 1999");
    EXPECT_EQ(row("edited")[NextRun], "Mon Mar 22 11:01:00 1999");
    EXPECT_EQ(row("created")[NextRun], "Mon Mar 22 11:01:00 1999");
    EXPECT_EQ(row("created")[TaskStatus], kStatusOnSchedule);
}

TEST_F(SchedulerPass, ALateRunOfAMinutelyTaskLeavesItOnSchedule) {
    Schedule slow, minutely;
    slow.title = "slow";
    slow.unit = "Day";
    slow.nextRun = "Mon Mar 22 10:00:00 1999";
    minutely.title = "minutely";
    minutely.unit = "Minute";
    minutely.nextRun = "Mon Mar 22 10:01:00 1999";
    Add(slow);
    Add(minutely);
    const std::time_t start = At("Mon Mar 22 10:00:00 1999");
    std::int64_t awake = 0;
    engine.SetAwakeClock([&] { return awake; });
    host.duringWait = [&] {
        if (engine.m_nCurrentRow == 1 && now < start + 60) now = awake = start + 170;
    };
    PassAt("Mon Mar 22 10:00:00 1999", 10);
    PassAt("Mon Mar 22 10:03:00 1999", 5);  // 10:01 runs late, 10:02 is passed over
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].title, "minutely");
    EXPECT_EQ(runs[1].status, "On Schedule");
    EXPECT_EQ(Row(1)[NextRun], "Mon Mar 22 10:03:00 1999");
    PassAt("Mon Mar 22 10:03:00 1999", 35);
    PassAt("Mon Mar 22 10:04:00 1999", 5);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[3].nextRun, "Mon Mar 22 10:05:00 1999");
}

TEST_F(SchedulerPass, DailyTaskFollowsElapsedDaysAcrossTheChange) {
    Schedule s;
    s.nextRun = "Sat Mar 07 09:00:00 2026";
    s.unit = "Day";
    Add(s);
    PassAt("Sat Mar 07 09:00:00 2026");
    EXPECT_EQ(Row(1)[NextRun], "Sun Mar 08 10:00:00 2026");
    PassAt("Sun Mar 08 10:00:00 2026");
    EXPECT_EQ(Row(1)[NextRun], "Mon Mar 09 10:00:00 2026");
    EXPECT_EQ(runs.size(), 2u);
}

TEST_F(SchedulerPass, HourlyTaskKeepsRunningThroughTheNightTheClocksGoBack) {
    Schedule s;
    s.nextRun = "Sun Nov 01 22:00:00 2026";
    Add(s);
    for (const char* minute : {"Sun Nov 01 22:00:00 2026", "Sun Nov 01 23:00:00 2026",
                               "Mon Nov 02 00:00:00 2026", "Mon Nov 02 01:00:00 2026"}) {
        PassAt(minute);
        PassAt(minute, 30);
    }
    EXPECT_EQ(runs.size(), 4u);
    EXPECT_EQ(Row(1)[NextRun], "Mon Nov 02 02:00:00 2026");
}

}  // namespace
