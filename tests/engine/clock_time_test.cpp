// Day and week steps across daylight-saving changes under both rules: 24-hour steps of elapsed
// time (the default) and calendar days at the same wall-clock time, in zones that change in
// spring and autumn on either side of the equator.
#include <gtest/gtest.h>

#include "ScheduleTestSupport.h"

namespace {

struct RuleCase {
    const char* zone;
    const char* from;
    const char* every;
    const char* unit;
    const char* elapsed;  // the next run under DayStepRule::ElapsedTime
    const char* keep;     // under DayStepRule::KeepClockTime
};

TEST(ClockTime, DayAndWeekStepsUnderBothRules) {
    const RuleCase cases[] = {
        // clocks forward
        {"Europe/Berlin", "Sat Mar 28 09:00:00 2026", "1", "Day", "Sun Mar 29 10:00:00 2026",
         "Sun Mar 29 09:00:00 2026"},
        {"America/New_York", "Sat Mar 07 09:00:00 2026", "1", "Day", "Sun Mar 08 10:00:00 2026",
         "Sun Mar 08 09:00:00 2026"},
        {"Australia/Sydney", "Sat Oct 03 09:00:00 2026", "1", "Day", "Sun Oct 04 10:00:00 2026",
         "Sun Oct 04 09:00:00 2026"},
        // clocks back
        {"Europe/Berlin", "Sat Oct 24 09:00:00 2026", "1", "Day", "Sun Oct 25 08:00:00 2026",
         "Sun Oct 25 09:00:00 2026"},
        {"America/New_York", "Sat Oct 31 09:00:00 2026", "1", "Day", "Sun Nov 01 08:00:00 2026",
         "Sun Nov 01 09:00:00 2026"},
        {"Australia/Sydney", "Sat Apr 04 09:00:00 2026", "1", "Day", "Sun Apr 05 08:00:00 2026",
         "Sun Apr 05 09:00:00 2026"},
        // weeks, and steps of several days across a change
        {"Europe/Berlin", "Sat Mar 21 09:00:00 2026", "2", "Week", "Sat Apr 04 10:00:00 2026",
         "Sat Apr 04 09:00:00 2026"},
        {"Australia/Sydney", "Sun Sep 27 18:45:00 2026", "1", "Week", "Sun Oct 04 19:45:00 2026",
         "Sun Oct 04 18:45:00 2026"},
        {"America/New_York", "Thu Oct 29 23:30:00 2026", "3", "Day", "Sun Nov 01 22:30:00 2026",
         "Sun Nov 01 23:30:00 2026"},
        // away from the changes both rules agree; the date carries over month and year ends
        {"Europe/Berlin", "Sat Jan 31 09:00:00 2026", "1", "Day", "Sun Feb 01 09:00:00 2026",
         "Sun Feb 01 09:00:00 2026"},
        {"Australia/Sydney", "Thu Dec 31 23:59:00 2026", "1", "Week", "Thu Jan 07 23:59:00 2027",
         "Thu Jan 07 23:59:00 2027"},
        // minutes, hours, months and years are not touched by the rule
        {"Europe/Berlin", "Sun Mar 29 01:00:00 2026", "1", "Hour", "Sun Mar 29 03:00:00 2026",
         "Sun Mar 29 03:00:00 2026"},
        {"America/New_York", "Sun Feb 08 09:00:00 2026", "1", "Month", "Sun Mar 08 09:00:00 2026",
         "Sun Mar 08 09:00:00 2026"},
        // nothing to move on, or no room to write the year
        {"Europe/Berlin", "Sat Mar 28 09:00:00 2026", "0", "Day", "Sat Mar 28 09:00:00 2026",
         "Sat Mar 28 09:00:00 2026"},
        {"UTC", "Fri Dec 31 09:00:00 9999", "1", "Day", "Fri Dec 31 09:00:00 9999",
         "Fri Dec 31 09:00:00 9999"},
        {"UTC", "NotSet", "1", "Day", "NotSet", "NotSet"},
    };
    for (const RuleCase& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(AdvanceDateTime(c.from, c.every, c.unit, DayStepRule::ElapsedTime), c.elapsed)
            << c.zone << " " << c.from << " + " << c.every << " " << c.unit;
        EXPECT_EQ(AdvanceDateTime(c.from, c.every, c.unit, DayStepRule::KeepClockTime), c.keep)
            << c.zone << " " << c.from << " + " << c.every << " " << c.unit << " (clock time)";
    }
}

// A clock time the change skips or repeats stays in the text; its time value follows the one
// rule of the calendar (skipped: moved on by the change; repeated: the first occurrence), and
// the day after is at the same clock time again.
TEST(ClockTime, SkippedAndRepeatedClockTimesKeepTheirText) {
    {
        ScopedTimeZone zone("Europe/Berlin");
        const std::string gapDay =
            AdvanceDateTime("Sat Mar 28 02:30:00 2026", "1", "Day", DayStepRule::KeepClockTime);
        EXPECT_EQ(gapDay, "Sun Mar 29 02:30:00 2026");
        EXPECT_EQ(At(gapDay), At("Sun Mar 29 03:30:00 2026"));
        EXPECT_EQ(AdvanceDateTime(gapDay, "1", "Day", DayStepRule::KeepClockTime),
                  "Mon Mar 30 02:30:00 2026");
    }
    {
        ScopedTimeZone zone("America/New_York");
        const std::string foldDay =
            AdvanceDateTime("Sat Oct 31 01:30:00 2026", "1", "Day", DayStepRule::KeepClockTime);
        EXPECT_EQ(foldDay, "Sun Nov 01 01:30:00 2026");
        EXPECT_EQ(At(foldDay), At("Sun Nov 01 00:00:00 2026") + 90 * 60);
        EXPECT_EQ(AdvanceDateTime(foldDay, "1", "Day", DayStepRule::KeepClockTime),
                  "Mon Nov 02 01:30:00 2026");
    }
    {
        ScopedTimeZone zone("Australia/Sydney");
        // 02:30 exists twice on Sun Apr 05 2026 and not at all on Sun Oct 04 2026.
        EXPECT_EQ(
            At(AdvanceDateTime("Sat Apr 04 02:30:00 2026", "1", "Day", DayStepRule::KeepClockTime)),
            At("Sun Apr 05 00:00:00 2026") + 150 * 60);
        EXPECT_EQ(At(AdvanceDateTime("Sun Sep 27 02:30:00 2026", "1", "Week",
                                     DayStepRule::KeepClockTime)),
                  At("Sun Oct 04 03:30:00 2026"));
    }
}

// The runs a program running all along makes from `from` to `to`, a pass every 30 seconds:
// the local clock time of each, as the activity log would stamp it.
std::vector<std::string> RunsBetween(const Schedule& s, DayStepRule rule, const char* from,
                                     const char* to) {
    SchedulerEngine engine;
    struct NoWait : SchedulerHost {
        void WaitWakeDelay(int) override {}
    } host;
    engine.SetHost(&host);
    engine.SetDayStepRule(rule);
    std::time_t clock = At(from);
    engine.SetClock([&clock] { return clock; });
    engine.AppendTaskRow(RowOf(s));
    std::vector<std::string> runs;
    engine.RegisterRunner(s.type, [&](const TaskRow&, const std::string&) {
        runs.push_back(DateTimeTextAt(clock));
        return std::string("No Error");
    });
    engine.CheckTasks();
    for (const std::time_t end = At(to); clock <= end; clock += 30) engine.CheckTasks();
    return runs;
}

TEST(ClockTime, DailyRunsAcrossTheChangesOfThreeZones) {
    struct Case {
        const char* zone;
        const char* first;  // the task's first run
        const char* from;
        const char* to;
        std::vector<std::string> elapsed, keep;
    };
    const Case cases[] = {
        {"Europe/Berlin",
         "Sat Mar 28 09:00:00 2026",
         "Sat Mar 28 08:59:00 2026",
         "Mon Mar 30 12:00:00 2026",
         {"Sat Mar 28 09:00:00 2026", "Sun Mar 29 10:00:00 2026", "Mon Mar 30 10:00:00 2026"},
         {"Sat Mar 28 09:00:00 2026", "Sun Mar 29 09:00:00 2026", "Mon Mar 30 09:00:00 2026"}},
        {"America/New_York",
         "Sat Oct 31 09:00:00 2026",
         "Sat Oct 31 08:59:00 2026",
         "Mon Nov 02 12:00:00 2026",
         {"Sat Oct 31 09:00:00 2026", "Sun Nov 01 08:00:00 2026", "Mon Nov 02 08:00:00 2026"},
         {"Sat Oct 31 09:00:00 2026", "Sun Nov 01 09:00:00 2026", "Mon Nov 02 09:00:00 2026"}},
        {"Australia/Sydney",
         "Sat Apr 04 09:00:00 2026",
         "Sat Apr 04 08:59:00 2026",
         "Mon Apr 06 12:00:00 2026",
         {"Sat Apr 04 09:00:00 2026", "Sun Apr 05 08:00:00 2026", "Mon Apr 06 08:00:00 2026"},
         {"Sat Apr 04 09:00:00 2026", "Sun Apr 05 09:00:00 2026", "Mon Apr 06 09:00:00 2026"}},
        // In the repeated hour a daily run comes once, at its first occurrence; in the skipped
        // hour it comes an hour late that day and at its own time the next.
        {"Europe/Berlin",
         "Sat Oct 24 02:30:00 2026",
         "Sat Oct 24 02:29:00 2026",
         "Mon Oct 26 04:00:00 2026",
         {"Sat Oct 24 02:30:00 2026", "Sun Oct 25 02:30:00 2026", "Mon Oct 26 01:30:00 2026"},
         {"Sat Oct 24 02:30:00 2026", "Sun Oct 25 02:30:00 2026", "Mon Oct 26 02:30:00 2026"}},
        {"America/New_York",
         "Sat Mar 07 02:30:00 2026",
         "Sat Mar 07 02:29:00 2026",
         "Mon Mar 09 04:00:00 2026",
         {"Sat Mar 07 02:30:00 2026", "Sun Mar 08 03:30:00 2026", "Mon Mar 09 03:30:00 2026"},
         {"Sat Mar 07 02:30:00 2026", "Sun Mar 08 03:30:00 2026", "Mon Mar 09 02:30:00 2026"}},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        Schedule s;
        s.nextRun = c.first;
        s.unit = "Day";
        EXPECT_EQ(RunsBetween(s, DayStepRule::ElapsedTime, c.from, c.to), c.elapsed)
            << c.zone << " " << c.first;
        EXPECT_EQ(RunsBetween(s, DayStepRule::KeepClockTime, c.from, c.to), c.keep)
            << c.zone << " " << c.first << " (clock time)";
    }
}

}  // namespace
