// The runs a task's schedule will make from a given moment on, worked out by the scheduler's own
// passes on a copy of the task: catch-up, next runs, exceptions, end and single run all as a
// running program would meet them. For the schedule dialog's preview and the list of the next
// days' runs.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "DateTime.h"
#include "TaskTable.h"

struct UpcomingRun {
    std::time_t at = 0;
    std::string dateTime;  // the next-run text the run is due at
    bool skipped = false;  // its exceptions skip it: the task does not run then
};

struct UpcomingRunsOf {
    std::vector<UpcomingRun> runs;  // in time order
    bool more = false;              // `most` were listed and there are more before `until`
};

// Where the first run's status comes from: the task's own cell, or, for a schedule just set,
// the exception test of its start (what applying the schedule to a task gives it).
enum class FirstStatus { Stored, FromExceptions };

// The runs of `row` (its next run, status and schedule cells) from the minute of `now` on, up to
// `until` (inclusive) and at most `most` of them, skipped ones included. A suspended task, and
// one that has expired, makes none.
UpcomingRunsOf UpcomingRuns(const TaskRow& row, std::time_t now, std::time_t until,
                            std::size_t most, DayStepRule dayRule,
                            FirstStatus first = FirstStatus::Stored);
