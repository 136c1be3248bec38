// The catch-up that takes whole stretches of steps at once must end exactly where the
// step-by-step catch-up ends: same next run, previous run and status.
#include <gtest/gtest.h>

#include <random>

#include "ScheduleTestSupport.h"

namespace {

struct Outcome {
    std::string next, previous, status, pending;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << "{" << o.next << " | " << o.previous << " | " << o.status << " | " << o.pending
               << "}";
}

Outcome CatchUp(const Schedule& s, std::time_t now, bool fast) {
    SchedulerEngine engine;
    engine.SetFastCatchUp(fast);
    engine.SetClock([now] { return now; });
    engine.AppendTaskRow(RowOf(s));
    engine.CheckTasks();
    const TaskRow& row = engine.m_taskTable[1];
    return {row[NextRun], row[PreviousRun], row[TaskStatus], engine.m_strRefreshPending};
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

void CompareRandomSchedules(const char* zoneName, std::uint64_t seed, int count) {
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
        const int day = nearChange ? pick(1, 31) : pick(1, 31);
        s.nextRun = Text(pick(1970, 2035), month, day, pick(0, 23), pick(0, 59));
        s.status = pick(0, 2) == 0 ? "Suspended" : pick(0, 1) ? "Skip Next Run" : "On Schedule";
        s.exceptOn = pick(0, 1) ? "1" : "0";
        for (int c = pick(0, 3); c > 0; --c) s.codes += "0123456789AB"[pick(0, 11)];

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

        const Outcome stepwise = CatchUp(s, now, false);
        const Outcome fast = CatchUp(s, now, true);
        ASSERT_EQ(fast, stepwise) << zoneName << " case " << i << ": " << s.nextRun << " every "
                                  << s.every << " " << s.unit << " codes '" << s.codes
                                  << "' now " << DateTimeTextAt(now);
    }
}

TEST(FastCatchUp, SameResultAsStepByStepInNewYork) {
    CompareRandomSchedules("America/New_York", 1999, 400);
}

TEST(FastCatchUp, SameResultAsStepByStepInBerlin) {
    CompareRandomSchedules("Europe/Berlin", 2026, 400);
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
        ScopedTimeZone zone(c.zone);
        Schedule s;
        s.nextRun = c.next;
        s.every = c.every;
        s.unit = c.unit;
        s.exceptOn = "1";
        s.codes = "3";
        const Outcome stepwise = CatchUp(s, At(c.now), false);
        EXPECT_EQ(CatchUp(s, At(c.now), true), stepwise) << c.zone << " " << c.next;
        EXPECT_FALSE(IsEarlier(TimeValueOfText(stepwise.next), At(c.now)));
        EXPECT_TRUE(IsEarlier(TimeValueOfText(stepwise.previous), At(c.now)));
    }
}

}  // namespace
