// Which of a task's next runs its run-day exceptions skip, and moving the next run past them.
#include "Exceptions.h"

#include "SchedulerEngine.h"

namespace {

bool IsWeekday(const std::string& name) {
    return name == "Mon" || name == "Tue" || name == "Wed" || name == "Thu" || name == "Fri";
}

int CodeNumber(char code) {
    if (code >= '0' && code <= '9') return code - '0';
    if (code == 'A') return 10;
    if (code == 'B') return 11;
    return 0;
}

bool CodeHolds(int code, const DateTimeFields& next) {
    const std::string& day = next.weekdayName;
    switch (code) {
        case 0:
            return IsWeekday(day);
        case 1:
            return day == "Sat" || day == "Sun";
        case 2:
            return next.hour >= 8 && next.hour <= 16;
        case 3:
            return next.hour <= 11;
        case 4:
            return next.hour >= 12;
        case 5:
            return day == "Mon";
        case 6:
            return day == "Tue";
        case 7:
            return day == "Wed";
        case 8:
            return day == "Thu";
        case 9:
            return day == "Fri";
        case 10:
            return day == "Sat";
        case 11:
            return day == "Sun";
        default:
            return false;
    }
}

}  // namespace

bool ExceptionsSkipRun(const std::string& codes, const DateTimeFields& next) {
    // A task saved with exceptions on and none selected has "NoData" here after a reload; read
    // as codes it would skip every weekday ("N", "o", ... count as "0").
    bool skip = false;
    for (char code : StoredText(codes)) skip = CodeHolds(CodeNumber(code), next) || skip;
    return skip;
}

void SchedulerEngine::ApplyExceptions() {
    TaskRow& row = m_taskTable[m_nCurrentRow];
    row[TaskStatus] = kStatusOnSchedule;
    if (row[ExceptOn] == "1" && ExceptionsSkipRun(row[ExceptCodes], ParseDateTime(row[NextRun])))
        row[TaskStatus] = kStatusSkipNextRun;
    m_bRefreshPending = true;
}
