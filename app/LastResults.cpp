/*
 * Builds a record per task of how its runs went, reading the log a stretch at a time. Take derives
 * the prefixes that the tasks' lines begin with and hands each unseen line to TakeLine, which
 * drops the stamp, finds the task through Match and updates its record. Lines must come in log
 * order, since a helper's failure line revises what the run line before it left behind. Find and
 * ShortText then serve the stored records without touching the log.
 */
#include "LastResults.h"

#include <cctype>

#include "RunLimits.h"
#include "SchedulerDlg.h"

namespace {

constexpr std::string_view kRunSeparator = "' : Error Message: ";
constexpr std::string_view kFailureSeparator = "' failed: ";
constexpr std::size_t kShortTextLength = 40;

// The control character keeps the two parts apart: without it, type "A" with title "BC" and type
// "AB" with title "C" would share the key "ABC".
std::string KeyOf(const std::string& type, const std::string& title) {
    return type + '\x1f' + title;
}

// The key of the task whose prefix `rest` starts with, trying each place of the separator (a
// title may hold the separator itself); what follows the prefix goes to `after`.
const std::string* Match(std::string_view rest, std::string_view separator,
                         const std::unordered_map<std::string, std::string>& prefixes,
                         std::string_view& after, std::string& scratch) {
    for (std::size_t at = rest.find(separator); at != std::string_view::npos;
         at = rest.find(separator, at + 1)) {
        // For a title "a' failed: b" the first try looks up the prefix ending after "a' failed: ";
        // if no task has it, the search goes on to the next separator. The shortest prefix that
        // belongs to a task wins.
        const std::size_t end = at + separator.size();
        scratch.assign(rest.data(), end);
        const auto found = prefixes.find(scratch);
        if (found == prefixes.end()) continue;
        after = rest.substr(end);
        return &found->second;
    }
    return nullptr;
}

// Gives -1 when the text is too short or a character is not a digit, so callers can test for a bad
// field by its sign: "03" gives 3, "3/" gives -1.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

void LastResults::Take(const ActivityLogLines& lines, const TaskTable& table, int count) {
    if (lines.size() < m_seen) m_seen = 0;  // cleared: its one line is new
    if (lines.size() == m_seen) return;
    std::unordered_map<std::string, std::string> runs, failures;
    // Row 0 holds no task. Rows with the same type and title yield the same prefix and key, so
    // they share one record.
    for (int row = 1; row <= count && row < kTableRows; ++row) {
        const std::string& type = table[row][TaskType];
        const std::string& title = table[row][TaskTitle];
        const std::string key = KeyOf(type, title);
        runs.emplace("Ran " + type + " Task '" + title + std::string(kRunSeparator), key);
        failures.emplace(type + " Task '" + title + std::string(kFailureSeparator), key);
    }
    for (std::size_t i = m_seen; i < lines.size(); ++i) TakeLine(lines.View(i), runs, failures);
    // Lines that matched no task count as seen too: a task added later does not pick up its older
    // lines unless the log is read from the start again.
    m_seen = lines.size();
}

void LastResults::TakeLine(std::string_view line,
                           const std::unordered_map<std::string, std::string>& runs,
                           const std::unordered_map<std::string, std::string>& failures) {
    // What follows the stamp, which ends at its first " : ".
    const std::size_t stampEnd = line.find(" : ");
    if (stampEnd == std::string_view::npos) return;
    const std::string_view rest = line.substr(stampEnd + 3);
    std::string_view after;
    using State = TaskRunRecord::State;
    if (rest.starts_with("Ran ")) {
        const std::string* key = Match(rest, kRunSeparator, runs, after, m_scratch);
        if (!key) return;
        TaskRunRecord& record = m_records[*key];
        const std::string_view type = std::string_view(*key).substr(0, key->find('\x1f'));
        // Assigned into the record's own buffers, which a long log reuses line after line.
        record.ran = true;
        record.result.assign(after.data(), after.size());
        record.line.assign(line.data(), line.size());
        record.lastRunAwaitsHelper = false;
        // Saved before this run changes them, so that a failure line can undo a success. With 2
        // failures in a row, a helper run that starts well sets the count to 0, and its failure
        // line then makes it 2 + 1 = 3, not 1.
        record.failuresBeforeLastRun = record.failuresInARow;
        record.successStampBeforeLastRun = record.lastSuccessStamp;
        const std::string& result = record.result;
        // The count of failures and the last success stamp stay as they were, so a cancelled run
        // neither ends nor lengthens a series of failures.
        if (result == platform::kCancelledAtShutdown) {
            record.state = State::Other;  // neither a success nor a failure of the task
        } else if (CSchedulerDlg::IsSuccessResult(std::string(type), result)) {
            record.state = State::Ok;
            record.failuresInARow = 0;
            record.lastSuccessStamp.assign(line.data(), stampEnd + 3);
            // A helper run only started: its failure, if any, comes in a line of its own.
            record.lastRunAwaitsHelper = result == "None" || result.empty();
        } else {
            record.state = State::Failed;
            ++record.failuresInARow;
        }
        return;
    }
    const std::string* key = Match(rest, kFailureSeparator, failures, after, m_scratch);
    if (!key) return;
    TaskRunRecord& record = m_records[*key];
    if (record.lastRunAwaitsHelper) {
        // The run that looked well went wrong after all.
        record.failuresInARow = record.failuresBeforeLastRun + 1;
        record.lastSuccessStamp = record.successStampBeforeLastRun;
    } else {
        ++record.failuresInARow;  // a run whose own line is not in the log
    }
    record.ran = true;
    record.state = State::Failed;
    record.result.assign(after.data(), after.size());
    record.line.assign(line.data(), line.size());
    // The run is settled now: another failure line before the next run line counts as a further
    // failure.
    record.lastRunAwaitsHelper = false;
}

std::optional<std::time_t> TaskRunRecord::LastSuccess() const {
    if (lastSuccessStamp.empty()) return std::nullopt;
    return LastResults::StampTime(lastSuccessStamp);
}

const TaskRunRecord* LastResults::Find(const std::string& type, const std::string& title) const {
    const auto found = m_records.find(KeyOf(type, title));
    // The pointer leads into the map and holds until Clear; later calls of Take may change the
    // record behind it.
    return found == m_records.end() || !found->second.ran ? nullptr : &found->second;
}

// Settles the last run as a success, so a failure line that comes later adds to the count instead
// of taking this run back.
void LastResults::HelperSucceeded(const std::string& type, const std::string& title) {
    const auto found = m_records.find(KeyOf(type, title));
    if (found != m_records.end()) found->second.lastRunAwaitsHelper = false;
}

void LastResults::Clear() {
    m_records.clear();
    // With the count back at zero, the next Take reads the whole log and rebuilds the records.
    m_seen = 0;
}

std::string LastResults::ShortText(const TaskRunRecord& record) {
    if (record.state == TaskRunRecord::State::Ok) return "ok";
    std::string text = record.result.substr(0, record.result.find_first_of("\r\n"));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    if (text.empty()) return record.state == TaskRunRecord::State::Failed ? "failed" : "";
    if (text.size() <= kShortTextLength) return text;
    // Cut at the last blank before the limit, never inside a UTF-8 sequence.
    std::size_t cut = text.rfind(' ', kShortTextLength);
    // A blank in the first half would leave too little text. With the last blank at 12 the cut
    // goes to 40 instead, then back over UTF-8 continuation bytes to the start of a character.
    if (cut == std::string::npos || cut < kShortTextLength / 2) {
        cut = kShortTextLength;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    }
    text.resize(cut);
    // Trailing blanks, colons and commas go, so the dots follow a word directly.
    while (!text.empty() && (text.back() == ' ' || text.back() == ':' || text.back() == ','))
        text.pop_back();
    return text + "...";
}

std::optional<std::time_t> LastResults::StampTime(std::string_view line) {
    // "Mon, 03/22/1999, 02:05 PM : "
    const int month = Digits(line, 5, 2), day = Digits(line, 8, 2), year = Digits(line, 11, 4);
    const int hour = Digits(line, 17, 2), minute = Digits(line, 20, 2);
    // The length check keeps the substr below within the line; Digits' -1 fails the lower bounds.
    if (month < 1 || day < 1 || year < 0 || hour < 1 || hour > 12 || minute < 0 || line.size() < 25)
        return std::nullopt;
    const std::string_view half = line.substr(23, 2);
    if (half != "AM" && half != "PM") return std::nullopt;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    // 12 AM becomes 0, 12 PM becomes 12 and 02 PM becomes 14.
    local.tm_hour = hour % 12 + (half == "PM" ? 12 : 0);
    local.tm_min = minute;
    // A negative value lets mktime work out whether daylight saving time applies at that date.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return t;
}
