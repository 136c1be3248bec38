// Texts the window shows for the task table and writes for the activity log, built from the
// table alone so that they can be tested without a window. Names are English whatever the locale.
#pragma once

#include <array>
#include <ctime>
#include <string>

#include "TaskTable.h"

inline constexpr int kListColumns = 7;
using TaskListCells = std::array<std::string, kListColumns>;

// "Mon, 03/22/99, 02:05 PM" for the time value of a date-time text; "" when it has none.
std::string ListDateTimeText(const std::string& dateTime);
// The seven cells of a task's list line: title, type, status, next run, previous run
// (or "No Previous Run"), "Every N Units", except text.
TaskListCells TaskListCellsOf(const TaskRow& row);

// "Mon, 03/22/1999, 02:05 PM : " for the local minute of t.
std::string LogStampText(std::time_t t);

// The length of the well-formed UTF-8 sequence at text[i] (no overlong forms, no surrogates,
// nothing past U+10FFFF), or 0 when there is none: a cell of a store in a single-byte code page
// shows each such byte as one character.
std::size_t Utf8SequenceAt(const std::string& text, std::size_t i);

// One line of the task-list export: each cell followed by |width - length| blanks (length in
// characters as the list shows them), no line break.
std::string TaskListExportLine(const TaskListCells& cells);
// The whole export of rows 1..count: one line per task, each ended by "\r\n".
std::string TaskListExportText(const TaskTable& table, int count);
