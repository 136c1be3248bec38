// The outcome of each task's runs as the activity log has it, for the task list's "Last Result"
// column and the warnings about tasks that keep failing (FailureWarnings.h). Two kinds of line
// tell of a run:
//   <stamp>Ran <type> Task '<title>' : Error Message: <result>      (every run)
//   <stamp><type> Task '<title>' failed: <why>                     (a helper's failure, later)
// A run went well when its result is what a run of its kind gives then
// (CSchedulerDlg::IsSuccessResult); a helper's failure line turns the helper run before it into
// a failure. Lines are matched against the tasks in the table by their exact type and title, so
// a title may hold quotes or the separators themselves.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ActivityLogLines.h"
#include "TaskTable.h"

struct TaskRunRecord {
    enum class State { Ok, Failed, Other };  // Other: given up at shutdown
    bool ran = false;                        // a run of the task is in the log
    State state = State::Other;
    std::string result;      // the last run's result text, or the failure's reason
    std::string line;        // the log line that says so
    int failuresInARow = 0;  // failed runs since the last one that went well
    int failuresBeforeLastRun = 0;
    // The stamp of the last run that went well ("" when none did), read as a time only when a
    // rule asks (LastSuccess): most lines of a long log are never asked about.
    std::string lastSuccessStamp;
    // What it was before the last run, should a helper's failure line turn that run into a
    // failure.
    std::string successStampBeforeLastRun;
    std::optional<std::time_t> LastSuccess() const;
    bool lastRunAwaitsHelper = false;  // the last run started a helper whose failure may follow
};

class LastResults {
  public:
    // Reads the log's lines that came since the last call (all of them the first time, or
    // after the log was cleared), for the tasks now in rows 1..count.
    void Take(const ActivityLogLines& lines, const TaskTable& table, int count);
    // What is known of the task of this type and title; nullptr when none of its runs is.
    const TaskRunRecord* Find(const std::string& type, const std::string& title) const;
    // The helper of the task's last run said it went well.
    void HelperSucceeded(const std::string& type, const std::string& title);
    // Forgets everything (a store was loaded afresh).
    void Clear();

    // The column's text: "ok" for a run that went well, else the failure's first words (its
    // first line, cut at a blank after about 40 characters, with "..." when cut).
    static std::string ShortText(const TaskRunRecord& record);
    // The minute of a log line's stamp ("Mon, 03/22/1999, 02:05 PM : "), local time.
    static std::optional<std::time_t> StampTime(std::string_view line);

  private:
    void TakeLine(std::string_view line, const std::unordered_map<std::string, std::string>& runs,
                  const std::unordered_map<std::string, std::string>& failures);

    std::unordered_map<std::string, TaskRunRecord> m_records;  // by type + '\x1f' + title
    std::size_t m_seen = 0;
    std::string m_scratch;  // the prefix being looked up, kept to spare an allocation a line
};
