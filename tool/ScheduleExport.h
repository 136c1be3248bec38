// Translating a task's schedule into the calendar languages of other schedulers: systemd's
// OnCalendar= and the five fields of cron (which Kubernetes CronJobs use too). Each task gets
// either an expression that makes exactly the runs the scheduler would make, an expression with
// stated differences, or the reason why none can be written. No window and no file here.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "TaskTable.h"

enum class CalendarTarget { Systemd, Cron };

struct ScheduleTranslation {
    // Empty when the schedule cannot be written in the target at all; `reason` says why.
    std::string expression;
    std::string reason;
    // What the expression does otherwise than the scheduler would (written only when the user
    // accepts approximations).
    std::vector<std::string> differences;
    // What the user should know that does not change when the task runs.
    std::vector<std::string> notes;
};

struct ExportContext {
    std::time_t now = 0;
    int wakeDelay = 0;        // seconds after the minute at which the scheduler starts a run
    bool zoneHasDst = false;  // the local time zone changes its offset within a year of now
};

// The translation of one stored task (a row of the table).
ScheduleTranslation TranslateSchedule(const TaskRow& row, CalendarTarget target,
                                      const ExportContext& context);

// True when the local time zone's offset from UTC changes within a year after `now`.
bool ZoneChangesOffsetWithinYear(std::time_t now);

// Task kinds that need a desktop session (a window or a sound on the user's screen).
bool KindNeedsDisplay(const std::string& type);
