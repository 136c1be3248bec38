// The upcoming runs of a schedule as the scheduler's own passes make them.
#include <gtest/gtest.h>

#include "ScheduleTestSupport.h"
#include "UpcomingRuns.h"

namespace {

// "text" for a run, "text (skipped)" for one its exceptions skip; the time each run is due at
// is the time value of its text.
std::vector<std::string> Listed(const UpcomingRunsOf& upcoming) {
    std::vector<std::string> listed;
    for (const UpcomingRun& run : upcoming.runs) {
        EXPECT_EQ(run.at, At(run.dateTime)) << run.dateTime;
        listed.push_back(run.dateTime + (run.skipped ? " (skipped)" : ""));
    }
    return listed;
}

UpcomingRunsOf Upcoming(const Schedule& s, const char* now, std::size_t most = 5,
                        DayStepRule rule = DayStepRule::ElapsedTime) {
    const std::time_t from = At(now);
    return UpcomingRuns(RowOf(s), from, from + 400L * 86400, most, rule);
}

TEST(UpcomingRuns, MonthlyOnThe31stRunsAtTheMonthEndsTheCalendarGives) {
    ScopedTimeZone zone("Europe/Berlin");
    Schedule s;
    s.nextRun = "Sun Jan 31 09:00:00 2027";
    s.unit = "Month";
    const UpcomingRunsOf upcoming = Upcoming(s, "Mon Jan 25 12:00:00 2027");
    // Feb 31 is 3 March and Apr 31 is 1 May; the 31st comes back in the months that have one.
    EXPECT_EQ(Listed(upcoming),
              (std::vector<std::string>{"Sun Jan 31 09:00:00 2027", "Wed Feb 31 09:00:00 2027",
                                        "Wed Mar 31 09:00:00 2027", "Sat Apr 31 09:00:00 2027",
                                        "Mon May 31 09:00:00 2027"}));
    EXPECT_EQ(DateTimeTextAt(upcoming.runs[1].at), "Wed Mar 03 09:00:00 2027");
    EXPECT_EQ(DateTimeTextAt(upcoming.runs[3].at), "Sat May 01 09:00:00 2027");
    EXPECT_TRUE(upcoming.more);
}

TEST(UpcomingRuns, ExceptionsMarkTheRunsTheySkip) {
    ScopedTimeZone zone("America/New_York");
    Schedule s;
    s.nextRun = "Fri Mar 05 09:00:00 2027";
    s.unit = "Day";
    s.exceptOn = "1";
    s.codes = "1";  // weekends
    // The status of the first run is the one the exception test gave it.
    EXPECT_EQ(
        Listed(Upcoming(s, "Fri Mar 05 08:00:00 2027")),
        (std::vector<std::string>{"Fri Mar 05 09:00:00 2027", "Sat Mar 06 09:00:00 2027 (skipped)",
                                  "Sun Mar 07 09:00:00 2027 (skipped)", "Mon Mar 08 09:00:00 2027",
                                  "Tue Mar 09 09:00:00 2027"}));
    s.nextRun = "Sat Mar 06 09:00:00 2027";
    s.status = "Skip Next Run";
    EXPECT_EQ(Listed(Upcoming(s, "Sat Mar 06 09:00:20 2027", 2)),
              (std::vector<std::string>{"Sat Mar 06 09:00:00 2027 (skipped)",
                                        "Sun Mar 07 09:00:00 2027 (skipped)"}));
}

TEST(UpcomingRuns, StartsEndsAndSingleRunsAsThePassesTreatThem) {
    ScopedTimeZone zone("UTC");
    Schedule s;
    // A start in the past is caught up to the first next run from now on; one due in this very
    // minute is still to come.
    s.nextRun = "Mon Mar 01 06:00:00 2027";
    s.unit = "Hour";
    EXPECT_EQ(Listed(Upcoming(s, "Mon Mar 01 09:20:00 2027", 2)),
              (std::vector<std::string>{"Mon Mar 01 10:00:00 2027", "Mon Mar 01 11:00:00 2027"}));
    EXPECT_EQ(Listed(Upcoming(s, "Mon Mar 01 09:00:40 2027", 1)),
              (std::vector<std::string>{"Mon Mar 01 09:00:00 2027"}));
    // The end: the run whose next run would lie beyond it is the last.
    s.nextRun = "Mon Mar 01 10:00:00 2027";
    s.endOn = "1";
    s.endTime = "Mon Mar 01 12:00:00 2027";
    const UpcomingRunsOf ending = Upcoming(s, "Mon Mar 01 09:00:00 2027", 10);
    EXPECT_EQ(Listed(ending),
              (std::vector<std::string>{"Mon Mar 01 10:00:00 2027", "Mon Mar 01 11:00:00 2027",
                                        "Mon Mar 01 12:00:00 2027"}));
    EXPECT_FALSE(ending.more);
    s.endOn = "0";
    s.runMode = "1";
    EXPECT_EQ(Listed(Upcoming(s, "Mon Mar 01 09:00:00 2027")),
              (std::vector<std::string>{"Mon Mar 01 10:00:00 2027"}));
    // Nothing from a suspended or expired task, a schedule that cannot repeat runs once.
    s.runMode = "0";
    for (const char* status : {"Suspended", "Task Expired"}) {
        s.status = status;
        EXPECT_TRUE(Upcoming(s, "Mon Mar 01 09:00:00 2027").runs.empty()) << status;
    }
    s.status = "On Schedule";
    s.every = "0";
    EXPECT_EQ(Listed(Upcoming(s, "Mon Mar 01 09:00:00 2027")),
              (std::vector<std::string>{"Mon Mar 01 10:00:00 2027"}));
    s.nextRun = "NoData";
    EXPECT_TRUE(Upcoming(s, "Mon Mar 01 09:00:00 2027").runs.empty());
}

TEST(UpcomingRuns, StopAtTheLimitAndFollowTheDayStepRule) {
    ScopedTimeZone zone("Europe/Berlin");
    Schedule s;
    s.nextRun = "Fri Mar 27 09:00:00 2026";
    s.unit = "Day";
    const std::time_t from = At("Fri Mar 27 08:00:00 2026");
    const UpcomingRunsOf two =
        UpcomingRuns(RowOf(s), from, At("Sat Mar 28 09:00:00 2026"), 50, DayStepRule::ElapsedTime);
    EXPECT_EQ(two.runs.size(), 2u);
    EXPECT_FALSE(two.more);
    EXPECT_EQ(Listed(Upcoming(s, "Fri Mar 27 08:00:00 2026", 3))[2], "Sun Mar 29 10:00:00 2026");
    EXPECT_EQ(Listed(Upcoming(s, "Fri Mar 27 08:00:00 2026", 3, DayStepRule::KeepClockTime))[2],
              "Sun Mar 29 09:00:00 2026");
}

}  // namespace
