// When a task that keeps failing is to be warned about, and the warnings' comings and goings.
// A task is warned about when its last `failedRuns` runs failed, or when it repeats and none of
// its last `periods` scheduled runs went well (runs passed over count, runs its exceptions skip
// do not); it recovers with its next run that goes well. A threshold of 0 turns its rule off.
#pragma once

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "LastResults.h"
#include "TaskTable.h"

struct WarningThresholds {
    int failedRuns = 3;
    int periods = 3;
};

// The thresholds from the program's settings (ProgramSettings.h): a missing or unusable value
// gives the default.
WarningThresholds WarningThresholdsFromSettings();

enum class WarningReason { None, FailedRuns, NoSuccessInPeriods };

// Why the task in `row` is to be warned about at minute `now`; None when it is not.
// `schedulingStopped`: all scheduling is suspended, so no run is missed by the task's fault.
WarningReason WarningFor(const TaskRow& row, const TaskRunRecord* record, std::time_t now,
                         const WarningThresholds& thresholds, bool schedulingStopped);

struct WarningChange {
    std::string title;
    bool raised = false;  // false: recovered
    std::string text;     // the system messages' line, without its leading line break
};

// The tasks warned about now, and what changed since the last look.
class FailureWarnings {
  public:
    // Looks at the tasks in rows 1..count. A task warned about that is gone, or is no longer
    // warned about without a run that went well (suspended, expired, thresholds changed), is
    // dropped quietly; one whose last run went well has recovered.
    std::vector<WarningChange> Update(const TaskTable& table, int count, const LastResults& results,
                                      std::time_t now, const WarningThresholds& thresholds,
                                      bool schedulingStopped);
    bool Any() const { return !m_warned.empty(); }
    // The titles warned about, in table order at the last Update.
    const std::vector<std::string>& Titles() const { return m_titles; }

  private:
    std::map<std::string, WarningReason> m_warned;  // by type + '\x1f' + title
    std::vector<std::string> m_titles;
};
