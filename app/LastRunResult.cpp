/*
 * Finds the newest outcome for every table row in one backward walk over the log, keeping nothing
 * between calls. Two maps lead from the beginning of a line to the rows it concerns, and the walk
 * ends early once each row has its result.
 */
#include "LastRunResult.h"

#include <algorithm>
#include <map>

#include "RunsLog.h"
#include "SchedulerDlg.h"

namespace {

// The text after the stamp (" : ") that ends the line's date and time; the stamp holds no
// other " : ".
std::string_view AfterStamp(std::string_view line) {
    const std::size_t stamp = line.find(" : ");
    return stamp == std::string_view::npos ? std::string_view() : line.substr(stamp + 3);
}

}  // namespace

std::vector<LastRunResult> LastRunResults(const ActivityLogLines& log, const TaskTable& table,
                                          int count) {
    // A negative count gives an empty result, and one above kMaxTasks is cut to it.
    count = std::clamp(count, 0, kMaxTasks);
    std::vector<LastRunResult> results(static_cast<std::size_t>(count));
    // What each line of a task begins with, for every row of that task (titles may repeat).
    std::map<std::string, std::vector<int>, std::less<>> runPrefix, failurePrefix;
    for (int row = 1; row <= count; ++row) {
        const std::string& type = table.cell(row, TaskType);
        const std::string& title = table.cell(row, TaskTitle);
        runPrefix["Ran " + type + " Task '" + title + "' : Error Message: "].push_back(row);
        failurePrefix[platform::RunsLogSource(type, title) + " failed: "].push_back(row);
    }
    int left = count;
    // Here end is the offset just past the prefix in rest, or npos when the line has no separator;
    // what follows it is the outcome's text.
    const auto take = [&](const auto& prefixes, std::string_view rest, std::size_t end,
                          bool isRunLine) {
        if (end == std::string_view::npos) return;
        const auto found = prefixes.find(rest.substr(0, end));
        if (found == prefixes.end()) return;
        const std::string text(rest.substr(end));
        for (int row : found->second) {
            LastRunResult& result = results[static_cast<std::size_t>(row - 1)];
            // The walk goes from newest to oldest, so the first line found for a row stands and
            // older ones must not replace it.
            if (result.found) continue;
            result.found = true;
            result.ok =
                isRunLine && CSchedulerDlg::IsSuccessResult(table.cell(row, TaskType), text);
            // A failure line ending in "HTTP 404" gives "failed: HTTP 404", while a failed run
            // line gives its text unchanged.
            result.text = result.ok ? "ok" : isRunLine ? text : "failed: " + text;
            --left;
        }
    };
    for (std::size_t i = log.size(); i > 0 && left > 0; --i) {
        const std::string_view rest = AfterStamp(log.View(i - 1));
        if (rest.starts_with("Ran ")) {
            constexpr std::string_view kRun = "' : Error Message: ";
            const std::size_t at = rest.find(kRun);
            take(runPrefix, rest, at == std::string_view::npos ? at : at + kRun.size(), true);
        } else if (const std::size_t at = rest.find("' failed: "); at != std::string_view::npos) {
            // The 10 is the length of "' failed: "; the 14 below is that of " Task failed: ", the
            // form without a quoted title.
            take(failurePrefix, rest, at + 10, false);
        } else if (const std::size_t bare = rest.find(" Task failed: ");
                   bare != std::string_view::npos) {
            take(failurePrefix, rest, bare + 14, false);
        }
    }
    return results;
}
