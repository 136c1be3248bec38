#include "UpcomingRuns.h"

#include "SchedulerEngine.h"

namespace {

// Takes part in the passes without waking, waiting or drawing anything.
class QuietHost : public SchedulerHost {
  public:
    void WaitWakeDelay(int) override {}
};

}  // namespace

UpcomingRunsOf UpcomingRuns(const TaskRow& row, std::time_t now, std::time_t until,
                            std::size_t most, DayStepRule dayRule, FirstStatus firstStatus) {
    UpcomingRunsOf result;
    if (row[TaskStatus] == kStatusSuspended || row[TaskStatus] == kStatusExpired) return result;

    SchedulerEngine engine;
    QuietHost host;
    engine.SetHost(&host);
    engine.SetDayStepRule(dayRule);
    engine.m_strSuspendAll = "No";
    std::time_t clock = now;
    engine.SetClock([&clock] { return clock; });
    TaskRow copy = row;
    copy[TaskNumber] = "1";
    engine.AppendTaskRow(copy);
    if (firstStatus == FirstStatus::FromExceptions) {
        engine.m_nCurrentRow = 1;
        engine.ApplyExceptions();
    }
    bool ran = false;
    engine.RegisterRunner(row[TaskType], [&ran](const TaskRow&, const std::string&) {
        ran = true;
        return std::string("None");
    });

    // A pass at every next run, the first one now: that one also catches up a next run that
    // lies in the past, as the program's pass would.
    for (bool first = true;; first = false) {
        const TaskRow& task = engine.m_taskTable[1];
        const std::string status = task[TaskStatus];
        const std::string dueText = task[NextRun];
        const TimeValue due = TimeValueOfText(dueText);
        if (!first) {
            if (status == kStatusExpired || !due || *due > until) break;
            if (result.runs.size() == most) {
                result.more = true;
                break;
            }
            clock = *due;
        }
        ran = false;
        engine.CheckTasks();
        const bool consumed =
            status == kStatusSkipNextRun && IsSameTime(due, engine.CurrentMinute());
        if (ran || consumed) result.runs.push_back({*due, dueText, !ran});
        // A pass that neither ran nor moved the next run on (a schedule that cannot repeat)
        // would stand still: nothing more comes.
        if (!first && !ran && !consumed) break;
    }
    return result;
}
