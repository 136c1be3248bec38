// Runs of internet tasks that come due without a network: held, run late and once when the
// network is back, run anyway past the limit; the reachability comes from the host.
#include <gtest/gtest.h>

#include "ScheduleTestSupport.h"

namespace {

class NetworkHost : public SchedulerHost {
  public:
    bool online = false;
    bool NetworkReachable() override { return online; }
    void WaitWakeDelay(int) override {}
};

class NetworkWaitTest : public ::testing::Test {
  protected:
    ScopedTimeZone zone{"UTC"};
    SchedulerEngine engine;
    NetworkHost host;
    std::time_t clock = 0;
    std::vector<std::string> runs;  // "type at HH:MM:SS" of every run made

    void SetUp() override {
        engine.SetHost(&host);
        engine.SetClock([this] { return clock; });
        for (const char* type : {kTypeFtp, kTypeWww, kTypeEmail, kTypeBasicArchive})
            engine.RegisterRunner(type, [this](const TaskRow& row, const std::string&) {
                runs.push_back(row[TaskType] + " at " + DateTimeTextAt(clock).substr(11, 8));
                const bool reaches = host.online || !SchedulerEngine::NeedsNetwork(row[TaskType]);
                return std::string(reaches ? "No Error" : "Could not resolve host");
            });
    }

    void Add(const std::string& type, const std::string& unit = "Hour") {
        Schedule s;
        s.title = type + " task";
        s.type = type;
        s.nextRun = "Mon Mar 22 10:00:00 1999";
        s.unit = unit;
        engine.AppendTaskRow(RowOf(s));
    }

    std::vector<std::string> Log() const {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < engine.m_logLines.size(); ++i)
            lines.push_back(engine.m_logLines[i]);
        return lines;
    }

    // One pass every 30 seconds from `from` up to `to`, the network coming up at `online`.
    void Passes(const char* from, const char* to, const char* online = nullptr) {
        for (clock = At(from); clock <= At(to); clock += 30) {
            if (online) host.online = clock >= At(online);
            engine.CheckTasks();
        }
    }
};

TEST_F(NetworkWaitTest, HeldUntilTheNetworkIsBackThenRunOnceLate) {
    Add(kTypeFtp);
    Add(kTypeBasicArchive);  // needs no network: runs on time
    Passes("Mon Mar 22 09:59:30 1999", "Mon Mar 22 10:05:00 1999", "Mon Mar 22 10:02:00 1999");
    EXPECT_EQ(runs, (std::vector<std::string>{"Basic Archive at 10:00:00", "FTP at 10:02:00"}));
    EXPECT_EQ(
        Log(),
        (std::vector<std::string>{
            "Mon, 03/22/1999, 10:00 AM : Ran Basic Archive Task 'Basic Archive task' : "
            "Error Message: No Error",
            "Mon, 03/22/1999, 10:02 AM : Held FTP Task 'FTP task' : held 2 min for the "
            "network",
            "Mon, 03/22/1999, 10:02 AM : Ran FTP Task 'FTP task' : Error Message: No Error"}));
    EXPECT_TRUE(engine.HeldTaskTitles().empty());
    // The schedule moved on at the due time, as for any run.
    for (int r = 1; r <= 2; ++r)
        EXPECT_EQ(engine.m_taskTable[r][NextRun], "Mon Mar 22 11:00:00 1999");
}

TEST_F(NetworkWaitTest, PastTheLimitItRunsAnywayAndFailsAsItWouldHave) {
    engine.SetNetworkWaitSeconds(600);
    Add(kTypeWww);
    Add(kTypeEmail);
    Passes("Mon Mar 22 10:00:00 1999", "Mon Mar 22 10:09:30 1999");
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(engine.HeldTaskTitles(), (std::vector<std::string>{"WWW task", "Email task"}));
    Passes("Mon Mar 22 10:10:00 1999", "Mon Mar 22 10:20:00 1999");
    EXPECT_EQ(runs, (std::vector<std::string>{"WWW at 10:10:00", "Email at 10:10:00"}));
    ASSERT_EQ(engine.m_logLines.size(), 4u);
    EXPECT_EQ(engine.m_logLines[0],
              "Mon, 03/22/1999, 10:10 AM : Held WWW Task 'WWW task' : held 10 min for the "
              "network, which did not come back");
    EXPECT_EQ(engine.m_logLines[1],
              "Mon, 03/22/1999, 10:10 AM : Ran WWW Task 'WWW task' : Error "
              "Message: Could not resolve host");
}

// A task that comes due again while its run is held still runs once; with the network back in
// the minute of a next run, that run is the one owed.
TEST_F(NetworkWaitTest, DueAgainWhileHeldIsStillOneRun) {
    Add(kTypeFtp, "Minute");
    Passes("Mon Mar 22 10:00:00 1999", "Mon Mar 22 10:04:30 1999");
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(engine.HeldTaskTitles().size(), 1u);
    Passes("Mon Mar 22 10:05:00 1999", "Mon Mar 22 10:06:30 1999", "Mon Mar 22 10:05:00 1999");
    EXPECT_EQ(runs, (std::vector<std::string>{"FTP at 10:05:00", "FTP at 10:06:00"}));
    ASSERT_EQ(engine.m_logLines.size(), 3u);
    EXPECT_EQ(engine.m_logLines[0],
              "Mon, 03/22/1999, 10:05 AM : Held FTP Task 'FTP task' : held 5 min for the network");
}

TEST_F(NetworkWaitTest, NothingIsHeldWithoutALimitOrWhenTheHostCannotTell) {
    engine.SetNetworkWaitSeconds(0);
    Add(kTypeFtp);
    Passes("Mon Mar 22 10:00:00 1999", "Mon Mar 22 10:00:30 1999");
    EXPECT_EQ(runs, (std::vector<std::string>{"FTP at 10:00:00"}));

    SchedulerEngine plain;  // the default host: reachability unknown, taken as online
    plain.SetClock([] { return At("Mon Mar 22 10:00:00 1999"); });
    int made = 0;
    plain.RegisterRunner(kTypeFtp, [&made](const TaskRow&, const std::string&) {
        ++made;
        return std::string("No Error");
    });
    Schedule s;
    s.nextRun = "Mon Mar 22 10:00:00 1999";
    plain.AppendTaskRow(RowOf(s));
    plain.CheckTasks();
    EXPECT_EQ(made, 1);
}

// A held task that was deleted or suspended meanwhile has no run owed.
TEST_F(NetworkWaitTest, ADeletedOrSuspendedTaskLosesItsHeldRun) {
    Add(kTypeFtp);
    Add(kTypeWww);
    Passes("Mon Mar 22 10:00:00 1999", "Mon Mar 22 10:01:00 1999");
    engine.RemoveTaskRow(1);
    engine.m_taskTable[1][TaskStatus] = kStatusSuspended;
    Passes("Mon Mar 22 10:01:30 1999", "Mon Mar 22 10:03:00 1999", "Mon Mar 22 10:02:00 1999");
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(engine.HeldTaskTitles().empty());
    EXPECT_TRUE(engine.m_logLines.empty());
}

}  // namespace
