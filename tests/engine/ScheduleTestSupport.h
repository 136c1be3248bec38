// Helpers for the scheduling tests: a time zone set for one test, tasks made from schedule
// values, and a host that records what the engine asked of it.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "DateTime.h"
#include "SchedulerEngine.h"
#include "TestTaskRow.h"

// Sets TZ for the lifetime of the object and restores the previous setting.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old, m_had = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::string m_old;
    bool m_had = false;
};

// The time value of a date-time text that must be valid.
inline std::time_t At(const std::string& text) {
    const TimeValue value = TimeValueOfText(text);
    return value ? *value : static_cast<std::time_t>(-1);
}

struct Schedule {
    std::string title = "Nightly upload";
    std::string type = "FTP";
    std::string nextRun = "";
    std::string every = "1";
    std::string unit = "Hour";
    std::string runMode = "0";
    std::string status = "On Schedule";
    std::string exceptOn = "0";
    std::string codes = "";
    std::string endOn = "0";
    std::string endTime = "Fri Dec 31 23:59:00 2100";
};

inline TaskRow RowOf(const Schedule& s) {
    return TestTaskRow({.title = s.title,
                        .type = s.type,
                        .nextRun = s.nextRun,
                        .status = s.status,
                        .every = s.every,
                        .unit = s.unit,
                        .runMode = s.runMode,
                        .exceptOn = s.exceptOn,
                        .exceptCodes = s.codes,
                        .exceptText = s.exceptOn == "1" ? "Except Weekends, " : "No Exceptions",
                        .endOn = s.endOn,
                        .endTime = s.endTime});
}

// Records the host calls in order: "fill", "log", "wake", "wait N".
class RecordingHost : public SchedulerHost {
  public:
    std::vector<std::string> calls;
    std::function<void()> duringWait;
    void FillTaskList() override { calls.push_back("fill"); }
    void LogChanged() override { calls.push_back("log"); }
    void WakeComputer() override { calls.push_back("wake"); }
    void WaitWakeDelay(int seconds) override {
        calls.push_back("wait " + std::to_string(seconds));
        if (duringWait) duringWait();
    }
};
