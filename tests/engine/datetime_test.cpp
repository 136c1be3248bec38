// The date-time texts of the task table: reading fields by position, the range of time values, and
// the calendar arithmetic of next runs.
#include "DateTime.h"

#include <gtest/gtest.h>

#include "ScheduleTestSupport.h"
#include "TaskListText.h"

namespace {

TEST(DateTime, FieldsAreTakenByPosition) {
    const DateTimeFields f = ParseDateTime("Mon Mar 22 14:05:37 1999");
    EXPECT_EQ(f.weekdayName, "Mon");
    EXPECT_EQ(f.monthName, "Mar");
    EXPECT_EQ(f.dayText, "22");
    EXPECT_EQ(f.year, 1999);
    EXPECT_EQ(f.month, 3);
    EXPECT_EQ(f.day, 22);
    EXPECT_EQ(f.hour, 14);
    EXPECT_EQ(f.minute, 5);
    EXPECT_EQ(f.second, 0);
    EXPECT_EQ(MonthFromName("Dec"), 12);
    EXPECT_EQ(MonthFromName("dec"), 0);
    EXPECT_EQ(MonthName(1), "Jan");
    EXPECT_EQ(MonthName(13), "");
}

TEST(DateTime, TextsWithoutADateHaveNoTimeValue) {
    ScopedTimeZone zone("America/New_York");
    for (const char* text : {"NotSet", "NoData", "", "Mon Xyz 22 14:05:00 1999",
                             "Mon Mar xx 14:05:00 1999", "Mon Mar 22 14:05:00 abcd"})
        EXPECT_FALSE(TimeValueOfText(text).has_value()) << text;
    // The seconds are ignored, the weekday name is not checked, a blank before a digit is read.
    EXPECT_EQ(At("Mon Mar 22 14:05:59 1999"), At("Xxx Mar 22 14:05:00 1999"));
    EXPECT_EQ(At("Mon Mar  1 14:05:00 1999"), At("Mon Mar 01 14:05:00 1999"));
}

TEST(DateTime, TimeValuesReachFarBeyond2037) {
    ScopedTimeZone zone("Europe/Berlin");
    const std::time_t y2100 = At("Fri Dec 31 23:59:00 2100");
    EXPECT_GT(y2100, std::time_t{2147483647});
    EXPECT_EQ(At("Thu Jul 01 12:00:00 2500") - At("Thu Jul 01 11:00:00 2500"), 3600);
    EXPECT_EQ(DateTimeTextAt(At("Tue Jan 19 03:14:00 2038") + 3600), "Tue Jan 19 04:14:00 2038");
    EXPECT_EQ(AdvanceDateTime("Fri Dec 31 23:59:00 2100", "1", "Minute"),
              "Sat Jan 01 00:00:00 2101");
}

TEST(DateTime, OutOfRangeDaysCarryLikeTheCalendar) {
    ScopedTimeZone zone("America/New_York");
    EXPECT_EQ(At("Wed Feb 31 09:00:00 1999"), At("Wed Mar 03 09:00:00 1999"));
    EXPECT_EQ(At("Thu Feb 31 09:00:00 2000"), At("Thu Mar 02 09:00:00 2000"));
    EXPECT_EQ(At("Thu Feb 29 10:00:00 2001"), At("Thu Mar 01 10:00:00 2001"));
    EXPECT_EQ(ListDateTimeText("Wed Feb 31 09:00:00 1999"), "Wed, 03/03/99, 09:00 AM");
}

struct AdvanceCase {
    const char* zone;
    const char* from;
    const char* every;
    const char* unit;
    const char* to;
};

TEST(DateTime, AdvanceByOneInterval) {
    const AdvanceCase cases[] = {
        {"America/New_York", "Mon Mar 22 23:50:00 1999", "15", "Minute",
         "Tue Mar 23 00:05:00 1999"},
        {"America/New_York", "Fri Dec 31 22:00:00 1999", "5", "Hour", "Sat Jan 01 03:00:00 2000"},
        {"UTC", "Mon Mar 22 14:05:00 1999", "2", "Week", "Mon Apr 05 14:05:00 1999"},
        {"America/New_York", "Mon Mar 22 14:05:00 1999", "2", "Week", "Mon Apr 05 15:05:00 1999"},
        {"America/New_York", "Mon Mar 22 14:05:00 1999", "3", "Day", "Thu Mar 25 14:05:00 1999"},
        // months and years keep the day text and the clock, and take the denoted weekday
        {"America/New_York", "Sun Jan 31 09:00:00 1999", "1", "Month", "Wed Feb 31 09:00:00 1999"},
        {"America/New_York", "Wed Feb 31 09:00:00 1999", "1", "Month", "Wed Mar 31 09:00:00 1999"},
        {"America/New_York", "Wed Dec 15 08:00:00 1999", "12", "Month", "Fri Dec 15 08:00:00 2000"},
        {"America/New_York", "Tue Jun 15 08:00:00 1999", "24", "Month", "Fri Jun 15 08:00:00 2001"},
        {"America/New_York", "Wed Dec 15 08:00:00 1999", "13", "Month", "Mon Jan 15 08:00:00 2001"},
        {"America/New_York", "Tue Feb 29 10:00:00 2000", "1", "Year", "Thu Feb 29 10:00:00 2001"},
        // nothing to move on
        {"America/New_York", "Mon Mar 22 14:05:00 1999", "0", "Hour", "Mon Mar 22 14:05:00 1999"},
        {"America/New_York", "Mon Mar 22 14:05:00 1999", "1", "Fortnight",
         "Mon Mar 22 14:05:00 1999"},
        {"America/New_York", "NotSet", "1", "Hour", "NotSet"},
        // daily steps are 24 h of elapsed time: 09:00 in winter is 10:00 after the clocks go
        // forward and 09:00 again after they go back; monthly steps keep 09:00
        {"America/New_York", "Sat Mar 07 09:00:00 2026", "1", "Day", "Sun Mar 08 10:00:00 2026"},
        {"America/New_York", "Sat Oct 31 10:00:00 2026", "1", "Day", "Sun Nov 01 09:00:00 2026"},
        {"America/New_York", "Sun Feb 08 09:00:00 2026", "1", "Month", "Sun Mar 08 09:00:00 2026"},
        {"Europe/Berlin", "Sat Mar 21 09:00:00 2026", "2", "Week", "Sat Apr 04 10:00:00 2026"},
        // a wall time the clocks skip moves forward by the change
        {"America/New_York", "Sun Mar 08 01:30:00 2026", "30", "Minute",
         "Sun Mar 08 03:00:00 2026"},
        {"Europe/Berlin", "Sun Mar 29 01:59:00 2026", "1", "Minute", "Sun Mar 29 03:00:00 2026"},
        {"Europe/Berlin", "Sun Mar 29 01:00:00 2026", "1", "Hour", "Sun Mar 29 03:00:00 2026"},
        // minutes and hours carry a day into the date, also on the days the clocks change
        {"America/New_York", "Sun Nov 01 23:00:00 2026", "1", "Hour", "Mon Nov 02 00:00:00 2026"},
        {"America/New_York", "Sun Nov 01 23:59:00 2026", "1", "Minute", "Mon Nov 02 00:00:00 2026"},
        {"America/New_York", "Sun Mar 08 23:50:00 2026", "15", "Minute",
         "Mon Mar 09 00:05:00 2026"},
        // a year that four digits cannot hold is never written: the text stays (it would read
        // back as year 1000)
        {"UTC", "Fri Dec 31 23:50:00 9999", "15", "Minute", "Fri Dec 31 23:50:00 9999"},
        {"UTC", "Fri Dec 31 22:00:00 9999", "5", "Hour", "Fri Dec 31 22:00:00 9999"},
        {"UTC", "Fri Dec 31 09:00:00 9999", "1", "Day", "Fri Dec 31 09:00:00 9999"},
        {"UTC", "Wed Dec 29 09:00:00 9999", "1", "Week", "Wed Dec 29 09:00:00 9999"},
        {"UTC", "Mon Nov 15 09:00:00 9999", "2", "Month", "Mon Nov 15 09:00:00 9999"},
        {"UTC", "Thu Jan 15 09:00:00 9998", "1", "Year", "Fri Jan 15 09:00:00 9999"},
        {"UTC", "Fri Jan 15 09:00:00 9999", "1", "Year", "Fri Jan 15 09:00:00 9999"},
        {"UTC", "Fri Dec 31 22:00:00 9999", "1", "Hour", "Fri Dec 31 23:00:00 9999"},
    };
    for (const AdvanceCase& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(AdvanceDateTime(c.from, c.every, c.unit), c.to)
            << c.zone << " " << c.from << " + " << c.every << " " << c.unit;
    }
}

TEST(DateTime, RepeatedHourIsItsFirstOccurrence) {
    ScopedTimeZone zone("America/New_York");
    // 01:30 on the day the clocks go back exists twice; it is always the daylight-saving one,
    // whatever time was converted before.
    const std::time_t midnight = At("Sun Nov 01 00:00:00 2026");
    At("Sun Nov 01 03:00:00 2026");
    EXPECT_EQ(At("Sun Nov 01 01:30:00 2026"), midnight + 90 * 60);
    EXPECT_EQ(At("Sun Nov 01 02:00:00 2026"), midnight + 3 * 3600);
    // Hourly steps through it: 00:30, 01:30 (first occurrence), 02:30.
    EXPECT_EQ(AdvanceDateTime("Sun Nov 01 00:30:00 2026", "1", "Hour"), "Sun Nov 01 01:30:00 2026");
    EXPECT_EQ(AdvanceDateTime("Sun Nov 01 01:30:00 2026", "1", "Hour"), "Sun Nov 01 02:30:00 2026");

    ScopedTimeZone berlin("Europe/Berlin");
    EXPECT_EQ(At("Sun Oct 25 02:30:00 2026"), At("Sun Oct 25 00:00:00 2026") + 150 * 60);
}

TEST(DateTime, AddDaysIsElapsedTime) {
    ScopedTimeZone zone("Europe/Berlin");
    const DateTimeFields start = ParseDateTime("Sat Mar 28 12:00:00 2026");
    const DateTimeFields later = AddDays(start, 2);
    EXPECT_EQ(FormatDateTime(later), "Mon Mar 30 13:00:00 2026");
    EXPECT_EQ(At(FormatDateTime(later)) - At("Sat Mar 28 12:00:00 2026"), 2 * 86400);
}

}  // namespace
