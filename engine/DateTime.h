// Date-time texts of the task table ("Mon Mar 22 14:05:00 1999"): reading them into fields,
// their time values, and moving a next run on by one repeat interval. Names are English whatever
// the locale.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// The fields of a date-time text, taken by character position.
struct DateTimeFields {
    std::string weekdayName;  // characters 0..2
    std::string monthName;    // 4..6
    std::string dayText;      // 8..9
    std::string hourText;     // 11..12
    std::string minuteText;   // 14..15
    std::string yearText;     // 20..23
    std::int64_t year = 0;
    std::int64_t month = 0;  // 1..12, 0 when the month name is none of the twelve
    std::int64_t day = 0;
    std::int64_t hour = 0;
    std::int64_t minute = 0;
    std::int64_t second = 0;  // always 0
};

// A point in time (seconds); empty when the text holds no date.
using TimeValue = std::optional<std::time_t>;

DateTimeFields ParseDateTime(const std::string& text);
// "Jan" -> 1 .. "Dec" -> 12 (exact); 0 for anything else.
int MonthFromName(const std::string& name);
// 1 -> "Jan" .. 12 -> "Dec"; "" outside 1..12.
std::string MonthName(std::int64_t month);
// 0 -> "Sun" .. 6 -> "Sat".
std::string WeekdayName(int weekday);

// Time value of the fields (second 0). Invalid without a valid month or without digits where
// the day and the year stand.
TimeValue TimeValueOf(const DateTimeFields& fields);
TimeValue TimeValueOfText(const std::string& text);

// Fields of the local time of t, as ParseDateTime gives them for its text (second 0).
DateTimeFields FieldsAt(std::time_t t);
// The date-time text of t: "Www Mmm DD HH:MM:SS YYYY" (leading zeros, real seconds).
std::string DateTimeTextAt(std::time_t t);
// Text of fields: weekday, month, day text, two-digit hour and minute, ":00 ", year.
std::string FormatDateTime(const DateTimeFields& fields);

// Exactly days x 24 hours of elapsed time after the time value of the fields. Invalid fields
// come back unchanged.
DateTimeFields AddDays(const DateTimeFields& fields, std::int64_t days);

// The last year a date-time text can hold: its year has four characters.
inline constexpr std::int64_t kLastWritableYear = 9999;

// How Day and Week steps cross a change of the UTC offset (daylight saving):
//  - ElapsedTime: a step is days x 24 hours of elapsed time, so a daily 09:00 runs at 10:00
//    after the clocks go forward (the rule the store's tasks have always followed);
//  - KeepClockTime: a step adds calendar days and keeps the wall-clock time of the text; a
//    time that does not exist or exists twice on the new day is read by the one rule of
//    TimeFromWall (LocalTime.h).
enum class DayStepRule { ElapsedTime, KeepClockTime };

// The text of a next run moved on by one interval of `every` (decimal text) `unit`s.
// A text without a valid time value comes back unchanged: it cannot be moved on. So does a
// text whose new year would pass kLastWritableYear.
std::string AdvanceDateTime(const std::string& text, const std::string& every,
                            const std::string& unit,
                            DayStepRule dayRule = DayStepRule::ElapsedTime);

// Length in seconds of one regular step of `unit` (Minute, Hour, Day, Week) times n; 0 for
// the units whose steps are not a fixed length (Month, Year, anything else) or n < 1.
std::int64_t RegularStepSeconds(const std::string& unit, std::int64_t n);

// Comparisons on time values; any comparison with an invalid value is false.
inline bool IsEarlier(const TimeValue& a, const TimeValue& b) { return a && b && *a < *b; }
inline bool IsSameTime(const TimeValue& a, const TimeValue& b) { return a && b && *a == *b; }
