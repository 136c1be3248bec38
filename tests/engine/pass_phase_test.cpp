// Passes at second 0 and 30 of each minute, each armed from the wall clock after the last, as
// the window's timer arms them; a pass that comes early or late (a busy event loop, a coarse
// timer), one that comes twice, or a clock set back, neither loses a due run nor makes one twice.
// Also: one wake and one wait serve the runs of a pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "PassClock.h"
#include "ScheduleTestSupport.h"

namespace {

TEST(PassPhase, TheNextPassIsAtSecondZeroOrThirtyAfterNow) {
    const std::int64_t minute = std::int64_t(At("Mon Mar 22 10:00:00 1999")) * 1000;
    const struct {
        std::int64_t at, wait;
    } cases[] = {
        {minute, 30000},                   // at a pass: the next one
        {minute + 1, 29999},               // just after
        {minute + 29999, 1},               // just before second 30
        {minute - 1, 1},                   // an early pass: the one it stood in for follows
        {minute + 45123, 14877}, {-1, 1},  // before the epoch too
        {-30000, 30000},
    };
    for (const auto& c : cases) EXPECT_EQ(MillisecondsToNextPass(c.at), c.wait) << c.at;
}

struct MadeRun {
    std::string title;
    std::string due;    // the run's minute (its PreviousRun once moved on)
    std::time_t clock;  // the pass's clock
};

class PassTiming : public ::testing::Test {
  protected:
    PassTiming() : zone("UTC") {
        engine.SetHost(&host);
        engine.SetClock([this] { return static_cast<std::time_t>(wallMs / 1000); });
        engine.SetAwakeClock([this] { return wallMs / 1000; });
        engine.m_strWakeDelay = "0";
        for (const char* type : {"FTP", "Message"})
            engine.RegisterRunner(type, [this](const TaskRow& row, const std::string&) {
                runs.push_back({row[TaskTitle], row[PreviousRun], engine.CurrentMinute()});
                return std::string("No Error");
            });
        const std::string start = DateTimeTextAt(kStart);
        auto add = [&](const char* title, const char* every, const char* unit, std::time_t first,
                       const char* runMode = "0") {
            Schedule s;
            s.title = title;
            s.every = every;
            s.unit = unit;
            s.runMode = runMode;
            s.nextRun = DateTimeTextAt(first);
            engine.AppendTaskRow(RowOf(s));
        };
        add("every minute", "1", "Minute", kStart + 60);
        add("every 7 minutes", "7", "Minute", kStart + 180);
        add("hourly", "1", "Hour", kStart + 600);
        add("once", "1", "Day", kStart + 5400, "1");
        add("every 2 minutes", "2", "Minute", kStart + 60);
    }

    // Every minute at which `title` is due after kStart and up to `last`.
    static std::set<std::string> DueMinutes(std::time_t first, std::int64_t every, std::time_t last,
                                            bool once = false) {
        std::set<std::string> due;
        for (std::time_t t = first; t <= last; t += every) {
            due.insert(DateTimeTextAt(t));
            if (once) break;
        }
        return due;
    }

    // What one set has and the other lacks, for the failure message.
    static std::string Difference(const std::set<std::string>& made,
                                  const std::set<std::string>& due) {
        std::string text;
        for (const std::string& m : due)
            if (!made.count(m)) text += " missing " + m + ";";
        for (const std::string& m : made)
            if (!due.count(m)) text += " extra " + m + ";";
        return text;
    }

    void ExpectEachRunOnceInItsMinute(std::time_t last) {
        std::map<std::string, std::set<std::string>> made;
        for (const MadeRun& r : runs) {
            EXPECT_TRUE(made[r.title].insert(r.due).second) << r.title << " twice at " << r.due;
            EXPECT_EQ(DateTimeTextAt(r.clock), r.due) << r.title << ": not in its minute";
        }
        EXPECT_EQ(Difference(made["every minute"], DueMinutes(kStart + 60, 60, last)), "");
        EXPECT_EQ(Difference(made["every 7 minutes"], DueMinutes(kStart + 180, 420, last)), "");
        EXPECT_EQ(Difference(made["hourly"], DueMinutes(kStart + 600, 3600, last)), "");
        EXPECT_EQ(Difference(made["once"], DueMinutes(kStart + 5400, 86400, last, true)), "");
        EXPECT_EQ(Difference(made["every 2 minutes"], DueMinutes(kStart + 60, 120, last)), "");
    }

    static constexpr std::time_t kStart = 922096800;  // Mon Mar 22 10:00:00 1999 UTC
    ScopedTimeZone zone;
    RecordingHost host;
    SchedulerEngine engine;
    std::int64_t wallMs = std::int64_t(kStart) * 1000 + 12345;
    std::vector<MadeRun> runs;
};

TEST_F(PassTiming, EarlyLateAndDoubledPassesLoseAndRepeatNothing) {
    std::mt19937 random(24);
    engine.CheckTasks();  // the start-up pass, between two of the timer's
    const std::int64_t endMs = (std::int64_t(kStart) + 3 * 3600) * 1000;
    while (wallMs < endMs) {
        const std::int64_t target = wallMs + MillisecondsToNextPass(wallMs);
        // On time (within a few ms), early by up to half a second, or late by up to 29 s
        // (the event loop held up by a dialog); now and then the timer fires twice.
        const std::int64_t last = wallMs;
        switch (random() % 4) {
            case 0:
                wallMs = std::max(last + 1, target - 1 - std::int64_t(random() % 500));
                break;
            case 1:
                wallMs = target + std::int64_t(random() % 29000);
                break;
            default:
                wallMs = target + std::int64_t(random() % 5);
                break;
        }
        engine.CheckTasks();
        if (random() % 10 == 0) engine.CheckTasks();
    }
    ExpectEachRunOnceInItsMinute(static_cast<std::time_t>(endMs / 1000));
}

TEST_F(PassTiming, AClockSetBackRunsNothingTwice) {
    auto passUntil = [&](std::int64_t endMs) {
        while (wallMs < endMs) {
            wallMs += MillisecondsToNextPass(wallMs);
            engine.CheckTasks();
        }
    };
    passUntil((std::int64_t(kStart) + 1800) * 1000);
    const std::size_t before = runs.size();
    wallMs -= 20 * 60 * 1000 + 7000;  // set back twenty minutes, off the phase
    passUntil((std::int64_t(kStart) + 1800) * 1000);
    // The twenty minutes come round again, but their runs were made.
    EXPECT_EQ(runs.size(), before);
    passUntil((std::int64_t(kStart) + 2 * 3600) * 1000);
    std::map<std::string, std::set<std::string>> made;
    for (const MadeRun& r : runs)
        EXPECT_TRUE(made[r.title].insert(r.due).second) << r.title << r.due;
    EXPECT_EQ(Difference(made["every minute"], DueMinutes(kStart + 60, 60, kStart + 2 * 3600)), "");
}

TEST_F(PassTiming, OneWakeAndOneWaitServeThePassesRuns) {
    engine.m_strWakeDelay = "1";
    wallMs = (std::int64_t(kStart) + 60) * 1000;  // "every minute" and "every 2 minutes"
    engine.CheckTasks();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"wake", "wait 1", "log", "fill", "log", "fill"}));
    // The next pass wakes again; a run after one of more than a minute does too.
    host.calls.clear();
    wallMs = (std::int64_t(kStart) + 120) * 1000;
    engine.CheckTasks();
    // (the first fill: the sort the last pass asked for)
    EXPECT_EQ(host.calls, (std::vector<std::string>{"fill", "wake", "wait 1", "log", "fill"}));
    host.calls.clear();
    bool slow = true;
    engine.ReplaceRunner("FTP", [&](const TaskRow& row, const std::string&) {
        runs.push_back({row[TaskTitle], row[PreviousRun], engine.CurrentMinute()});
        if (std::exchange(slow, false)) wallMs += 61 * 1000;  // an upload of a minute
        return std::string("No Error");
    });
    wallMs = (std::int64_t(kStart) + 180) * 1000;  // three due at 10:03
    engine.CheckTasks();
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"fill", "wake", "wait 1", "log", "fill", "wake",
                                                    "wait 1", "log", "fill", "log", "fill"}));
}

TEST(WakeDelay, IsMeasuredToTheMillisecondAndZeroIsNoWait) {
    SchedulerHost host;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < 5; ++i) host.WaitWakeDelay(0);
    const auto zero = Clock::now();
    host.WaitWakeDelay(1);
    const auto one = Clock::now();
    EXPECT_LT(zero - start, std::chrono::milliseconds(250));
    EXPECT_GE(one - zero, std::chrono::milliseconds(1000));
    EXPECT_LT(one - zero, std::chrono::milliseconds(1500));
}

}  // namespace
