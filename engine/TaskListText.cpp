#include "TaskListText.h"

#include <cstdint>

#include "DateTime.h"

namespace {

constexpr std::array<std::size_t, kListColumns> kExportWidths = {20, 20, 20, 30, 30, 20, 100};

std::string TwoDigits(std::int64_t value) {
    const std::int64_t v = value < 0 ? -value : value;
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// Characters of a UTF-8 text (bytes that do not continue a sequence).
std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// "%a, %m/%d/<year>, %I:%M %p" of the local time of t.
std::string DateAndClock(std::time_t t, bool fourDigitYear) {
    const DateTimeFields f = FieldsAt(t);
    if (f.weekdayName.empty()) return std::string();
    const std::int64_t hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
    const std::string year = fourDigitYear ? std::to_string(f.year) : TwoDigits(f.year % 100);
    return f.weekdayName + ", " + TwoDigits(f.month) + "/" + TwoDigits(f.day) + "/" + year + ", " +
           TwoDigits(hour12) + ":" + TwoDigits(f.minute) + (f.hour < 12 ? " AM" : " PM");
}

}  // namespace

std::string ListDateTimeText(const std::string& dateTime) {
    const TimeValue value = TimeValueOfText(dateTime);
    return value ? DateAndClock(*value, false) : std::string();
}

TaskListCells TaskListCellsOf(const TaskRow& row) {
    std::string previous = ListDateTimeText(row[PreviousRun]);
    if (previous.empty()) previous = "No Previous Run";
    return {row[TaskTitle],
            row[TaskType],
            row[TaskStatus],
            ListDateTimeText(row[NextRun]),
            previous,
            "Every " + row[RepeatEvery] + " " + row[RepeatUnit] + "s",
            row[ExceptText]};
}

std::string LogStampText(std::time_t t) { return DateAndClock(t, true) + " : "; }

std::string TaskListExportLine(const TaskListCells& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::size_t length = CharacterCount(cells[i]);
        const std::size_t width = kExportWidths[i];
        line += cells[i];
        line.append(length > width ? length - width : width - length, ' ');
    }
    return line;
}

std::string TaskListExportText(const TaskTable& table, int count) {
    std::string text;
    for (int row = 1; row <= count && row < kTableRows; ++row)
        text += TaskListExportLine(TaskListCellsOf(table[row])) + "\r\n";
    return text;
}
