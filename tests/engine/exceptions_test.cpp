// The run-day exceptions: each code applied to a task's next run.
#include <gtest/gtest.h>

#include "ScheduleTestSupport.h"

namespace {

// One task's exception switch, code text and next run, with the status wanted afterwards. Each
// character of the code text is a code of its own, and one match is enough to skip.
struct ExceptionCase {
    const char* exceptOn;
    const char* codes;
    const char* nextRun;
    const char* status;
};

TEST(ApplyExceptions, CodesOnTheNextRun) {
    ScopedTimeZone zone("America/New_York");
    // The times stand on both sides of each limit. Code 2 covers 08:00 to 16:59, so 07:59 and
    // 17:00 stay on schedule. Code 3 still matches 11:59 and code 4 matches from 12:00, which is
    // why "34" skips at 00:00 as well as at 23:59.
    const ExceptionCase cases[] = {
        {"0", "1", "Sat Mar 27 10:00:00 1999", "On Schedule"},  // exceptions off: no test
        {"1", "1", "Sat Mar 27 10:00:00 1999", "Skip Next Run"},
        {"1", "1", "Sun Mar 28 10:00:00 1999", "Skip Next Run"},
        {"1", "1", "Mon Mar 29 10:00:00 1999", "On Schedule"},
        {"1", "0", "Fri Mar 26 10:00:00 1999", "Skip Next Run"},
        {"1", "2", "Mon Mar 22 16:59:00 1999", "Skip Next Run"},
        {"1", "2", "Mon Mar 22 17:00:00 1999", "On Schedule"},
        {"1", "2", "Mon Mar 22 08:00:00 1999", "Skip Next Run"},
        {"1", "2", "Mon Mar 22 07:59:00 1999", "On Schedule"},
        {"1", "3", "Mon Mar 22 11:59:00 1999", "Skip Next Run"},
        {"1", "3", "Mon Mar 22 12:00:00 1999", "On Schedule"},
        {"1", "4", "Mon Mar 22 12:00:00 1999", "Skip Next Run"},
        {"1", "34", "Mon Mar 22 00:00:00 1999", "Skip Next Run"},
        {"1", "34", "Mon Mar 22 23:59:00 1999", "Skip Next Run"},
        {"1", "5A", "Sat Mar 27 10:00:00 1999", "Skip Next Run"},
        {"1", "5A", "Tue Mar 23 10:00:00 1999", "On Schedule"},
        {"1", "B", "Sun Mar 28 10:00:00 1999", "Skip Next Run"},
        {"1", "9", "Fri Mar 26 10:00:00 1999", "Skip Next Run"},
        {"1", "04", "Fri Mar 26 10:00:00 1999", "Skip Next Run"},  // a later miss keeps the skip
        {"1", "", "Mon Mar 22 10:00:00 1999", "On Schedule"},
        {"1", "NoData", "Mon Mar 22 10:00:00 1999", "On Schedule"},  // saved with none selected
        {"1", "x", "Mon Mar 22 10:00:00 1999", "Skip Next Run"},     // unknown code reads as "0"
        {"1", "x", "Sat Mar 27 10:00:00 1999", "On Schedule"},
        // the weekday name is read as it stands in the text
        {"1", "1", "Sat Feb 31 10:00:00 1999", "Skip Next Run"},
    };
    for (const ExceptionCase& c : cases) {
        // Names the case for the last check of the loop too, which prints no message of its own.
        SCOPED_TRACE(std::string("exceptions ") + c.exceptOn + " '" + c.codes + "' at " +
                     c.nextRun);
        // A new engine for each case keeps the task in row 1, where the status is read below.
        SchedulerEngine engine;
        Schedule s;
        s.nextRun = c.nextRun;
        s.exceptOn = c.exceptOn;
        s.codes = c.codes;
        s.status = "Suspended";  // replaced whatever it was
        engine.AppendTaskRow(RowOf(s));
        // Cleared after the append, so that only ApplyExceptions can have set it when it is
        // checked below.
        engine.m_bRefreshPending = false;
        engine.ApplyExceptions();
        EXPECT_EQ(engine.m_taskTable[1][TaskStatus], c.status)
            << c.exceptOn << " '" << c.codes << "' " << c.nextRun;
        // The refresh is asked for in every case, also with exceptions off or no code matching.
        EXPECT_TRUE(engine.m_bRefreshPending);
    }
}

}  // namespace
