// A run of one task that the user asks for outside the timer's passes (from the shell, or from a
// failure notification): the same runner and run line as a scheduled run, no schedule change.
#include <algorithm>

#include "SchedulerEngine.h"

bool SchedulerEngine::RunTaskNow(int row) {
    if (m_bPassInProgress || row < 1 || row > m_nTaskCount || row > kMaxTasks) return false;
    const std::string& type = m_taskTable[row][TaskType];
    const auto runner = std::find_if(m_runners.begin(), m_runners.end(),
                                     [&](const Dispatch& d) { return d.type == type; });
    if (runner == m_runners.end()) return false;
    // A copy: a runner may replace runners while it runs.
    const TaskRunner run = runner->runner;
    const bool takesWorkDir = runner->takesWorkDir;
    // No command may move rows while the runner waits for its work; a timer tick meanwhile
    // returns at once, as during a pass.
    m_bPassInProgress = true;
    struct RunEnd {
        SchedulerEngine& engine;
        ~RunEnd() {
            engine.m_bPassInProgress = false;
            engine.m_host->PassEnded();
        }
    } runEnd{*this};

    const std::time_t started = CurrentMinute();
    const std::time_t startClock = m_clock();
    const std::int64_t startAwake = m_awakeClock();
    m_nCurrentRow = row;
    m_strLogEvent = "Ran Task";
    const TaskRow task = m_taskTable[row];
    std::string result = run(task, takesWorkDir ? m_strWorkDir : std::string());
    m_nCurrentRow = row;
    m_strLastResult = std::move(result);
    AddLogLine();
    m_host->FillTaskList();

    // The ticks refused while this ran may have been the only ones of a minute: runs due from
    // the minute it started in up to the present one are made by the next pass. A run due in
    // the starting minute that a pass has already made has moved its next run past it.
    const bool awakeThroughout = (m_clock() - startClock) - (m_awakeClock() - startAwake) < 60;
    if (const std::time_t end = CurrentMinute(); end > started - 60 && awakeThroughout) {
        BusyMinutes busy{started - 60, end, {}};
        if (m_busyMinutes) {
            busy.after = std::min(busy.after, m_busyMinutes->after);
            busy.upTo = std::max(busy.upTo, m_busyMinutes->upTo);
        }
        for (int r = 1; r <= m_nTaskCount && r <= kMaxTasks; ++r)
            busy.tasks.push_back(TaskIdentity(m_taskTable[r]));
        m_busyMinutes = std::move(busy);
    }
    return true;
}
