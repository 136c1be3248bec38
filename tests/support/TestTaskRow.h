// The task row that tests store and schedule: by default a daily task on schedule that has never
// run, with no exceptions and no end, starting at its next run; a test names what it is about:
//   TestTaskRow({.title = "Backup", .type = kTypeBasicArchive, .nextRun = "..."})
#pragma once

#include <optional>
#include <string>

#include "TaskTable.h"

struct TestTask {
    std::string title = "Test task";
    std::string type = kTypeMessage;
    std::string nextRun = "Mon Mar 22 14:06:00 1999";
    std::string status = kStatusOnSchedule;
    std::string previousRun = kNotSet;
    std::string every = "1";
    std::string unit = "Day";
    std::string runMode = "0";
    std::string exceptOn = "0";
    std::string exceptCodes = "";
    std::string exceptText = "No Exceptions";
    std::string endOn = "0";
    std::optional<std::string> endTime = std::nullopt;  // none: the next run
    bool noData = false;  // every other cell "NoData", as in a row read from a written store
};

inline TaskRow TestTaskRow(const TestTask& task) {
    TaskRow row = task.noData ? NoDataRow() : TaskRow{};
    row[TaskTitle] = task.title;
    row[TaskType] = task.type;
    row[TaskStatus] = task.status;
    row[NextRun] = task.nextRun;
    row[PreviousRun] = task.previousRun;
    row[StartTime] = task.nextRun;
    row[EndTime] = task.endTime.value_or(task.nextRun);
    row[RepeatEvery] = task.every;
    row[RunMode] = task.runMode;
    row[ExceptOn] = task.exceptOn;
    row[EndOn] = task.endOn;
    row[RepeatUnit] = task.unit;
    row[ExceptCodes] = task.exceptCodes;
    row[ExceptText] = task.exceptText;
    return row;
}
