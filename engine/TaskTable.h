// The task table: 100 rows of 40 text cells. Row 0 never holds a task; tasks live in rows
// 1..m_nTaskCount without gaps. Every value is text and every test on it is an exact comparison.
#pragma once

#include <array>
#include <string>

inline constexpr int kTableRows = 100;
inline constexpr int kRowCells = 40;
inline constexpr int kMaxTasks = kTableRows - 1;

// Column indexes of a TaskRow.
enum TaskColumn : int {
    TaskNumber = 0,
    TaskTitle = 1,
    TaskType = 2,
    TaskStatus = 3,
    NextRun = 4,
    PreviousRun = 5,
    StartTime = 6,
    EndTime = 7,
    RepeatEvery = 8,
    RunMode = 9,
    ExceptOn = 10,
    EndOn = 11,
    RepeatUnit = 12,
    ExceptCodes = 13,
    ExceptText = 14,
    Param1 = 20,
    Param2 = 21,
    Param3 = 22,
    Param4 = 23,
    Param5 = 24,
    Param6 = 25,
    Param7 = 26,
    Param8 = 27,
    Param9 = 28,
};

// Placeholder of every empty cell once the store has been written; runners read it as empty.
inline constexpr const char* kNoData = "NoData";
inline constexpr const char* kNotSet = "NotSet";

// Task type identifiers as the store holds them. Everything else about a kind (its dialog, its
// run, the dispatch order) is in its row of the kind table.
inline constexpr const char* kTypeFtp = "FTP";
inline constexpr const char* kTypeAccess = "MSAccess";
inline constexpr const char* kTypeExcel = "MSExcel";
inline constexpr const char* kTypeWord = "MSWord";
inline constexpr const char* kTypePowerPoint = "MSPowerPoint";
inline constexpr const char* kTypeExecutable = "Executable";
inline constexpr const char* kTypeAlarms = "Alarms";
inline constexpr const char* kTypeMessage = "Message";
inline constexpr const char* kTypeBasicArchive = "Basic Archive";
inline constexpr const char* kTypeAdvArchive = "Adv Archive";
inline constexpr const char* kTypeLotus123 = "Lotus123";
inline constexpr const char* kTypeLotusWord = "LotusWord";
inline constexpr const char* kTypeEmail = "Email";
inline constexpr const char* kTypeWww = "WWW";

// Task status values; no other text is ever stored in TaskStatus.
inline constexpr const char* kStatusOnSchedule = "On Schedule";
inline constexpr const char* kStatusSkipNextRun = "Skip Next Run";
inline constexpr const char* kStatusSuspended = "Suspended";
inline constexpr const char* kStatusExpired = "Task Expired";

using TaskRow = std::array<std::string, kRowCells>;

struct TaskTable {
    std::array<TaskRow, kTableRows> rows;

    TaskRow& operator[](int row) { return rows.at(static_cast<std::size_t>(row)); }
    const TaskRow& operator[](int row) const { return rows.at(static_cast<std::size_t>(row)); }
    std::string& cell(int row, int column) {
        return rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
    }
    const std::string& cell(int row, int column) const {
        return rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
    }
};

// A stored cell as the tasks read it: the "NoData" placeholder is an empty text.
inline std::string StoredText(const std::string& cell) { return cell == kNoData ? "" : cell; }

// A row as a freed slot holds it: every cell "NoData".
TaskRow NoDataRow();

// Decimal value the way atoi reads it: optional blanks and sign, then leading digits; no digits
// gives 0. Values beyond int saturate instead of overflowing.
int DecimalValue(const std::string& text);

// A task count read from text, bounded to the rows that can hold tasks (0..99).
int BoundedTaskCount(const std::string& text);
