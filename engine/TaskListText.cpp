// The task list's cell texts, the activity log's lines, and the padded columns of the list export.
#include "TaskListText.h"

#include <cstdint>

#include "DateTime.h"

namespace {

constexpr std::array<std::size_t, kListColumns> kExportWidths = {20, 20, 20, 30, 30, 20, 100};

std::string TwoDigits(std::int64_t value) {
    const std::int64_t v = value < 0 ? -value : value;
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// Characters of a cell as the list shows it: a UTF-8 sequence is one character, and so is each
// byte that is not part of one (a cell of a store in a single-byte code page).
std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const std::size_t length = Utf8SequenceAt(text, i);
        i += length == 0 ? 1 : length;
    }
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

std::size_t Utf8SequenceAt(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = i + 2; k < i + length; ++k)
        if ((byte(k) & 0xC0) != 0x80) return 0;
    return length;
}

std::string ListDateTimeText(const std::string& dateTime) {
    const TimeValue value = TimeValueOfText(dateTime);
    return value ? DateAndClock(*value, false) : std::string();
}

TaskListCells TaskListCellsOf(const TaskRow& row) {
    std::string previous = ListDateTimeText(row[PreviousRun]);
    if (previous.empty()) previous = "No Previous Run";
    return {row[TaskTitle],  row[TaskType],
            row[TaskStatus], ListDateTimeText(row[NextRun]),
            previous,        "Every " + row[RepeatEvery] + " " + row[RepeatUnit] + "s",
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
