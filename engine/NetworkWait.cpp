// Runs of internet tasks held while the computer has no network (right after a resume, the
// network usually comes up a little after the scheduler's first pass): held, then run late and
// once when the network is back, or past the limit, where the run fails as it would have.
#include <algorithm>

#include "SchedulerEngine.h"

bool SchedulerEngine::NeedsNetwork(const std::string& type) {
    return type == kTypeFtp || type == kTypeWww || type == kTypeEmail;
}

std::string SchedulerEngine::HeldRunKey(const TaskRow& row) {
    // What the task does, not when: its schedule cells move on while its run is held.
    std::string key;
    for (TaskColumn column : {TaskType, TaskTitle, Param1, Param2, Param3, Param4, Param5, Param6,
                              Param7, Param8, Param9}) {
        key += std::to_string(row[column].size());
        key += ':';
        key += row[column];
    }
    return key;
}

std::vector<std::string> SchedulerEngine::HeldTaskTitles() const {
    std::vector<std::string> titles;
    for (const HeldRun& held : m_heldRuns) titles.push_back(held.title);
    return titles;
}

bool SchedulerEngine::HoldForNetwork(std::time_t now) {
    const TaskRow& task = m_taskTable[m_nCurrentRow];
    if (m_networkWaitSeconds <= 0 || !NeedsNetwork(task[TaskType]) || m_host->NetworkReachable())
        return false;
    const std::string key = HeldRunKey(task);
    // Due again while its earlier run waits: the one late run stands for both.
    const bool already = std::any_of(m_heldRuns.begin(), m_heldRuns.end(),
                                     [&key](const HeldRun& held) { return held.key == key; });
    if (!already) m_heldRuns.push_back({key, task[TaskTitle], now, m_clock()});
    return true;
}

void SchedulerEngine::ReleaseHeldRuns(std::time_t now) {
    if (m_heldRuns.empty()) return;
    const bool reachable = m_host->NetworkReachable();
    std::vector<HeldRun> held = std::move(m_heldRuns);
    m_heldRuns.clear();
    for (const HeldRun& run : held) {
        const std::time_t clock = m_clock();
        const bool pastLimit = clock - run.heldAt >= m_networkWaitSeconds;
        if (!reachable && !pastLimit) {
            m_heldRuns.push_back(run);
            continue;
        }
        // The task as it stands now; one that was deleted, edited or suspended meanwhile has no
        // run owed any more.
        int row = 0;
        for (int r = 1; r <= m_nTaskCount && r <= kMaxTasks && !row; ++r)
            if (HeldRunKey(m_taskTable[r]) == run.key) row = r;
        if (!row || m_taskTable[row][TaskStatus] == kStatusSuspended) continue;
        m_nCurrentRow = row;
        const std::int64_t minutes = std::max<std::int64_t>(1, (clock - run.due + 30) / 60);
        m_strLastResult = "held " + std::to_string(minutes) + " min for the network";
        if (!reachable) m_strLastResult += ", which did not come back";
        m_strLogEvent = "Held Task";
        AddLogLine();
        // With the network back, a next run due in this very pass makes the run that was owed.
        const TaskRow& task = m_taskTable[row];
        if (reachable && task[TaskStatus] == kStatusOnSchedule &&
            IsSameTime(TimeValueOfText(task[NextRun]), now))
            continue;
        m_strLogEvent = "Ran Task";
        RunDueTask();
    }
}
