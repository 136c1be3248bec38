#include "FailureWarnings.h"

#include "DateTime.h"
#include "Exceptions.h"
#include "ProgramSettings.h"

namespace {

// At most this many steps are looked at: exceptions that skip nearly every run cannot loop.
constexpr int kMostSteps = 10000;

int Threshold(const char* key, int fallback) {
    const double value = ProgramSettings::Number(key, fallback);
    if (!(value >= 0) || value > 1000) return fallback;
    return static_cast<int>(value);
}

// Whether `periods` runs of the task's schedule came due after its last success and before
// `now` (the minute being passed now does not count: its run may be under way).
bool PeriodsWithoutSuccess(const TaskRow& row, std::time_t lastSuccess, std::time_t now,
                           int periods) {
    std::string text = DateTimeTextAt(lastSuccess);
    TimeValue previous = lastSuccess;
    const TimeValue end = row[EndOn] == "1" ? TimeValueOfText(row[EndTime]) : TimeValue();
    int missed = 0;
    for (int step = 0; step < kMostSteps; ++step) {
        text = AdvanceDateTime(text, row[RepeatEvery], row[RepeatUnit]);
        const TimeValue at = TimeValueOfText(text);
        if (!at || !IsEarlier(previous, at)) return false;  // the interval cannot move on
        if (*at >= now || IsEarlier(end, at)) return false;
        previous = at;
        if (row[ExceptOn] == "1" && ExceptionsSkipRun(row[ExceptCodes], ParseDateTime(text)))
            continue;
        if (++missed >= periods) return true;
    }
    return false;
}

std::string KeyOf(const TaskRow& row) { return row[TaskType] + '\x1f' + row[TaskTitle]; }

std::string RaisedText(const TaskRow& row, WarningReason reason, const TaskRunRecord* record,
                       const WarningThresholds& thresholds) {
    std::string text = "Task '" + row[TaskTitle] + "' ";
    if (reason == WarningReason::FailedRuns)
        text += "failed its last " + std::to_string(record->failuresInARow) + " runs";
    else
        text += "has not run well in its last " + std::to_string(thresholds.periods) + " periods";
    if (record && record->state == TaskRunRecord::State::Failed)
        text += ": " + LastResults::ShortText(*record);
    return text;
}

}  // namespace

WarningThresholds WarningThresholdsFromSettings() {
    WarningThresholds thresholds;
    thresholds.failedRuns =
        Threshold(ProgramSettings::kWarnAfterFailedRunsKey, ProgramSettings::kDefaultWarnAfter);
    thresholds.periods =
        Threshold(ProgramSettings::kWarnAfterPeriodsKey, ProgramSettings::kDefaultWarnAfter);
    return thresholds;
}

WarningReason WarningFor(const TaskRow& row, const TaskRunRecord* record, std::time_t now,
                         const WarningThresholds& thresholds, bool schedulingStopped) {
    if (!record) return WarningReason::None;  // it has not run yet
    if (thresholds.failedRuns > 0 && record->failuresInARow >= thresholds.failedRuns)
        return WarningReason::FailedRuns;
    // Missed periods count only for a repeating task that is meant to run now.
    const std::string& status = row[TaskStatus];
    if (thresholds.periods > 0 && !schedulingStopped && row[RunMode] != "1" &&
        (status == kStatusOnSchedule || status == kStatusSkipNextRun))
        if (const std::optional<std::time_t> last = record->LastSuccess();
            last && PeriodsWithoutSuccess(row, *last, now, thresholds.periods))
            return WarningReason::NoSuccessInPeriods;
    return WarningReason::None;
}

std::vector<WarningChange> FailureWarnings::Update(const TaskTable& table, int count,
                                                   const LastResults& results, std::time_t now,
                                                   const WarningThresholds& thresholds,
                                                   bool schedulingStopped) {
    std::vector<WarningChange> changes;
    std::map<std::string, WarningReason> warned;
    m_titles.clear();
    for (int row = 1; row <= count && row < kTableRows; ++row) {
        const TaskRow& task = table[row];
        const std::string key = KeyOf(task);
        if (warned.count(key)) continue;  // a task of the same type and title: one warning
        const TaskRunRecord* record = results.Find(task[TaskType], task[TaskTitle]);
        const WarningReason reason = WarningFor(task, record, now, thresholds, schedulingStopped);
        const auto before = m_warned.find(key);
        if (before != m_warned.end() && record && record->lastRunAwaitsHelper) {
            // A helper run has started: the warning stands until it says how it went.
            warned[key] = before->second;
            m_titles.push_back(task[TaskTitle]);
        } else if (reason != WarningReason::None) {
            warned[key] = reason;
            m_titles.push_back(task[TaskTitle]);
            if (before == m_warned.end())
                changes.push_back(
                    {task[TaskTitle], true, RaisedText(task, reason, record, thresholds)});
        } else if (before != m_warned.end() && record &&
                   record->state == TaskRunRecord::State::Ok) {
            changes.push_back({task[TaskTitle], false,
                               "Task '" + task[TaskTitle] + "' recovered: its last run went well"});
        }
    }
    m_warned = std::move(warned);
    return changes;
}
