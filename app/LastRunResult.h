// The outcome of each task's last run as the activity log tells it: the newest run line of the
// task ("... Ran FTP Task 'Upload' : Error Message: No Error") or, when newer, the failure line
// that a helper's report added ("... WWW Task 'Page' failed: HTTP 404").
#pragma once

#include <string>
#include <vector>

#include "ActivityLogLines.h"
#include "TaskTable.h"

struct LastRunResult {
    bool found = false;  // the log holds a run of the task
    bool ok = false;     // it went well
    std::string text;    // "ok", or the failure's words
};

// One entry per row 1..count (entry 0 for row 1), from one pass over the log from its end.
std::vector<LastRunResult> LastRunResults(const ActivityLogLines& log, const TaskTable& table,
                                          int count);
