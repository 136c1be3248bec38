// Options > "Upcoming runs": every task's runs over the next seven days in time order, worked
// out by the scheduler's own passes on copies of the tasks (UpcomingRuns), with the runs that
// their exceptions skip marked. A view of the table as it is when the dialog opens.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "DateTime.h"
#include "Dialog.h"
#include "TaskTable.h"

class SchedulerEngine;

// One line of the list.
struct UpcomingRunLine {
    std::time_t at = 0;
    std::string when;  // as the task list shows a next run
    std::string title;
    std::string type;
    bool skipped = false;
};

// What the dialog lists for rows 1..count of `table` from `now` on for `days` days: every run,
// in time order (tasks due at the same time in table order), at most `mostPerTask` a task; the
// titles of the tasks that have more go to `cut`.
std::vector<UpcomingRunLine> UpcomingRunLines(const TaskTable& table, int count, std::time_t now,
                                              int days, DayStepRule rule, std::size_t mostPerTask,
                                              std::vector<std::string>* cut);

class CUpcomingRunsDlg : public CDialog {
    Q_OBJECT

  public:
    explicit CUpcomingRunsDlg(QWidget* parent = nullptr);

    // Set before DoModal.
    std::vector<UpcomingRunLine> m_lines;
    std::vector<std::string> m_cut;  // tasks with more runs than listed
    bool m_bSchedulingStopped = false;

    static constexpr int kDays = 7;
    static constexpr std::size_t kMostPerTask = 200;

    bool OnInitDialog() override;
};

// Opens the dialog over `parent` for the engine's tasks as they stand now.
void ShowUpcomingRuns(const SchedulerEngine& engine, QWidget* parent);
