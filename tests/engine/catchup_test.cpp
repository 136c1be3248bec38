// The catch-up that takes whole stretches of steps at once must end exactly where the
// step-by-step catch-up ends: same next run, previous run and status, and the same count of
// passed-over runs, which is the count of runs a program running all along would have made.
#include <gtest/gtest.h>

#include <random>

#include "ScheduleTestSupport.h"

namespace {

struct Outcome {
    std::string next, previous, status, pending;
    std::int64_t passedOver = 0;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << "{" << o.next << " | " << o.previous << " | " << o.status << " | " << o.pending
               << " | " << o.passedOver << " passed over}";
}

Outcome CatchUp(const Schedule& s, std::time_t now, bool fast,
                DayStepRule rule = DayStepRule::ElapsedTime) {
    SchedulerEngine engine;
    engine.SetFastCatchUp(fast);
    engine.SetDayStepRule(rule);
    engine.SetClock([now] { return now; });
    engine.AppendTaskRow(RowOf(s));
    engine.CheckTasks();
    const TaskRow& row = engine.m_taskTable[1];
    std::int64_t passed = 0;
    for (const PassedOverRuns& p : engine.TakePassedOverRuns()) {
        EXPECT_EQ(p.title, s.title);
        passed += p.runs;
    }
    return {row[NextRun], row[PreviousRun], row[TaskStatus],
            engine.m_bRefreshPending ? "Yes" : "No", passed};
}

// The runs a program running all along makes before `now`: one pass at every due minute.
// Meant for UTC, where every next run's minute is a pass's minute. A run due in the minute of
// `now` is the pass's own, not a passed-over one.
std::int64_t RunsWhileRunning(const Schedule& s, std::time_t now) {
    now -= now % 60;
    SchedulerEngine engine;
    struct NoWait : SchedulerHost {
        void WaitWakeDelay(int) override {}
    } host;
    engine.SetHost(&host);
    std::time_t clock = 0;
    engine.SetClock([&clock] { return clock; });
    engine.AppendTaskRow(RowOf(s));
    std::int64_t runs = 0;
    engine.RegisterRunner(s.type, [&runs](const TaskRow&, const std::string&) {
        ++runs;
        return std::string("None");
    });
    for (;;) {
        const TaskRow& row = engine.m_taskTable[1];
        const TimeValue next = TimeValueOfText(row[NextRun]);
        if (row[TaskStatus] == kStatusExpired || !next || *next >= now) break;
        clock = *next;
        engine.CheckTasks();
        EXPECT_NE(TimeValueOfText(engine.m_taskTable[1][NextRun]), next);
        if (TimeValueOfText(engine.m_taskTable[1][NextRun]) == next) break;
    }
    return runs;
}

// A date-time text for the given fields with the weekday of the date it denotes; the day may
// lie beyond the month's end, as monthly steps leave it.
std::string Text(int year, int month, int day, int hour, int minute) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Xxx %s %02d %02d:%02d:00 %04d", MonthName(month).c_str(), day,
                  hour, minute, year);
    std::string text = buf;
    text.replace(0, 3, FieldsAt(At(text)).weekdayName);
    return text;
}

constexpr const char* kUnits[] = {"Minute", "Hour", "Day", "Week", "Month", "Year"};

void CompareRandomSchedules(const char* zoneName, std::uint64_t seed, int count,
                            DayStepRule rule = DayStepRule::ElapsedTime) {
    ScopedTimeZone zone(zoneName);
    std::mt19937_64 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < count; ++i) {
        Schedule s;
        const int unit = pick(0, 5);
        s.unit = kUnits[unit];
        s.every = std::to_string(pick(1, 59));
        // Half the starts fall in the weeks around the clock changes.
        const bool nearChange = pick(0, 1) == 1;
        const int month = nearChange ? (pick(0, 2) == 0 ? 3 : pick(0, 1) ? 10 : 11) : pick(1, 12);
        const int day = pick(1, 31);
        s.nextRun = Text(pick(1970, 2035), month, day, pick(0, 23), pick(0, 59));
        s.status = pick(0, 2) == 0 ? "Suspended" : pick(0, 1) ? "Skip Next Run" : "On Schedule";
        s.exceptOn = pick(0, 1) ? "1" : "0";
        for (int c = pick(0, 3); c > 0; --c) s.codes += "0123456789AB"[pick(0, 11)];
        if (pick(0, 5) == 0) s.runMode = "1";
        const bool ends = pick(0, 2) == 0;

        const std::int64_t n = std::stoi(s.every);
        const std::int64_t nominal = unit == 0   ? 60 * n
                                     : unit == 1 ? 3600 * n
                                     : unit == 2 ? 86400 * n
                                     : unit == 3 ? 604800 * n
                                     : unit == 4 ? 2629746 * n
                                                 : 31556952 * n;
        // Up to 3000 steps, and no further than 40 years on.
        const std::int64_t most = std::min<std::int64_t>(3000, 40 * 31556952 / nominal);
        const std::int64_t steps = pick(1, static_cast<int>(std::max<std::int64_t>(1, most)));
        const std::time_t now = At(s.nextRun) + steps * nominal + pick(0, 59);
        if (ends) {
            s.endOn = "1";
            s.endTime = DateTimeTextAt(At(s.nextRun) + (now - At(s.nextRun)) / pick(1, 4));
            // Some end texts give no time (a damaged or hand-made row).
            if (pick(0, 3) == 0) s.endTime = pick(0, 1) ? "NoData" : "Mon Jan 01 00:00:00 abcd";
        }

        const Outcome stepwise = CatchUp(s, now, false, rule);
        const Outcome fast = CatchUp(s, now, true, rule);
        ASSERT_EQ(fast, stepwise) << zoneName << " case " << i << ": " << s.nextRun << " every "
                                  << s.every << " " << s.unit << " codes '" << s.codes << "' once "
                                  << s.runMode << " end " << s.endOn << " " << s.endTime << " now "
                                  << DateTimeTextAt(now);
        if (std::string(zoneName) == "UTC") {
            ASSERT_EQ(fast.passedOver, RunsWhileRunning(s, now))
                << "case " << i << ": " << s.nextRun << " every " << s.every << " " << s.unit
                << " codes '" << s.codes << "' status " << s.status << " once " << s.runMode
                << " end " << s.endOn << " " << s.endTime << " now " << DateTimeTextAt(now);
        }
    }
}

TEST(FastCatchUp, SameResultAsStepByStepInNewYork) {
    CompareRandomSchedules("America/New_York", 1999, 400);
}

TEST(FastCatchUp, SameResultAsStepByStepInBerlin) {
    CompareRandomSchedules("Europe/Berlin", 2026, 400);
}

// Days and weeks that keep their clock time are regular steps only between two changes.
TEST(FastCatchUp, SameResultAsStepByStepKeepingClockTime) {
    CompareRandomSchedules("Europe/Berlin", 8, 300, DayStepRule::KeepClockTime);
    CompareRandomSchedules("America/New_York", 9, 300, DayStepRule::KeepClockTime);
    CompareRandomSchedules("Australia/Sydney", 10, 300, DayStepRule::KeepClockTime);
}

TEST(FastCatchUp, CountsTheRunsARunningProgramWouldHaveMade) {
    CompareRandomSchedules("UTC", 15, 400);
}

TEST(FastCatchUp, PassedOverRunsFollowStatusExceptionsAndEnd) {
    ScopedTimeZone zone("UTC");
    // Every hour from Monday 06:00 to Monday 12:30: runs due at 06:00 .. 12:00.
    const std::time_t now = At("Mon Mar 22 12:30:00 1999");
    struct Case {
        const char* what;
        Schedule s;
        std::int64_t passed;
    } cases[] = {
        {"on schedule", {}, 7},
        {"skip next run", {.status = "Skip Next Run"}, 6},
        {"suspended", {.status = "Suspended"}, 0},
        {"runs once", {.runMode = "1"}, 1},
        {"except mornings (3: up to 11:59): 06:00 and 12:00", {.exceptOn = "1", .codes = "3"}, 2},
        {"except Mondays, yet the first run was on schedule", {.exceptOn = "1", .codes = "5"}, 1},
        {"ends at 09:00", {.endOn = "1", .endTime = "Mon Mar 22 09:00:00 1999"}, 4},
        {"ends at 09:30", {.endOn = "1", .endTime = "Mon Mar 22 09:30:00 1999"}, 4},
    };
    for (Case& c : cases) {
        c.s.nextRun = "Mon Mar 22 06:00:00 1999";
        for (bool fast : {false, true})
            EXPECT_EQ(CatchUp(c.s, now, fast).passedOver, c.passed) << c.what << " fast " << fast;
    }
    // Ten years of minutes behind, except weekends: every weekday minute counts.
    Schedule minutes{.every = "1", .unit = "Minute", .exceptOn = "1", .codes = "1"};
    minutes.nextRun = "Mon Jan 01 00:00:00 2001";
    const std::time_t later = At("Mon Jan 01 00:00:00 2011");
    // 3652 days: 521 whole weeks and Monday to Friday of the last.
    EXPECT_EQ(CatchUp(minutes, later, true).passedOver, (521 * 5 + 5) * 1440);

    // While all scheduling is suspended nothing would have run.
    SchedulerEngine engine;
    engine.SetClock([now] { return now; });
    engine.m_strSuspendAll = "Yes";
    Schedule hourly;
    hourly.nextRun = "Mon Mar 22 06:00:00 1999";
    engine.AppendTaskRow(RowOf(hourly));
    engine.CheckTasks();
    EXPECT_TRUE(engine.TakePassedOverRuns().empty());
}

// Every 36 minutes from the year 1 (a hand-made store) with an end that gives no time, one long
// past, one to come and none: the catch-up of ten years gives the step-by-step result.
TEST(FastCatchUp, FromTheYearOneWhateverTheEnd) {
    ScopedTimeZone zone("UTC");
    const std::time_t now = At("Mon Jan 01 00:00:00 11") + 7 * 60;
    for (const char* end : {"NoData", "", "Mon Jan 01 00:00:00 abcd", "Sat Jan 01 00:00:00 6",
                            "Fri Dec 31 23:59:00 2100"}) {
        for (const char* codes : {"", "13"}) {
            SCOPED_TRACE(std::string(end) + " except '" + codes + "'");
            Schedule s{.every = "36",
                       .unit = "Minute",
                       .exceptOn = *codes ? "1" : "0",
                       .codes = codes,
                       .endOn = "1",
                       .endTime = end};
            s.nextRun = "Mon Jan 01 00:00:00 1";
            const Outcome fast = CatchUp(s, now, true);
            EXPECT_EQ(fast, CatchUp(s, now, false));
            EXPECT_GT(fast.passedOver, 0);
        }
    }
}

TEST(FastCatchUp, SummaryNamesEachTaskWithItsCount) {
    EXPECT_EQ(PassedOverSummaryText({}), "");
    EXPECT_EQ(PassedOverSummaryText({{"Backup", 3}, {"Mail", 1}}),
              "\n Vantrell was not running when these runs were due; they were passed over:"
              "\n 'Backup': 3 runs\n 'Mail': 1 run");
}

TEST(FastCatchUp, LongStretchesAcrossManyClockChanges) {
    struct Case {
        const char* zone;
        const char* next;
        const char* every;
        const char* unit;
        const char* now;
    } cases[] = {
        {"America/New_York", "Thu Oct 01 00:07:00 2026", "1", "Minute", "Mon Apr 05 13:37:00 2027"},
        {"Europe/Berlin", "Sat Oct 24 23:59:00 2026", "7", "Minute", "Sun Apr 02 02:10:00 2028"},
        {"America/New_York", "Fri Jan 01 01:30:00 2016", "1", "Hour", "Wed Jul 04 09:00:00 2035"},
        {"Europe/Berlin", "Sun Mar 29 01:30:00 1998", "1", "Day", "Sat Oct 27 02:30:00 2040"},
        {"America/New_York", "Sun Nov 04 01:30:00 1990", "1", "Week", "Sun Nov 05 01:31:00 2045"},
        // from the year 1: months and years are taken many at once too
        {"America/New_York", "Mon Jan 31 09:00:00 1", "1", "Month", "Mon Mar 22 14:05:00 2027"},
        {"Europe/Berlin", "Mon Feb 29 10:00:00 4", "1", "Year", "Mon Mar 22 14:05:00 2027"},
        {"Europe/Berlin", "Sat Dec 31 23:59:00 1", "7", "Month", "Sun Mar 28 02:30:00 2027"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + ", every " + c.every + " " + c.unit + " from " + c.next);
        ScopedTimeZone zone(c.zone);
        Schedule s;
        s.nextRun = c.next;
        s.every = c.every;
        s.unit = c.unit;
        s.exceptOn = "1";
        s.codes = "3";
        for (DayStepRule rule : {DayStepRule::ElapsedTime, DayStepRule::KeepClockTime}) {
            const Outcome stepwise = CatchUp(s, At(c.now), false, rule);
            EXPECT_EQ(CatchUp(s, At(c.now), true, rule), stepwise) << c.zone << " " << c.next;
            EXPECT_FALSE(IsEarlier(TimeValueOfText(stepwise.next), At(c.now)));
            EXPECT_TRUE(IsEarlier(TimeValueOfText(stepwise.previous), At(c.now)));
        }
    }
}

}  // namespace
