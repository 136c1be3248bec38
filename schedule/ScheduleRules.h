// What the schedule dialog's fields mean, shared by Apply and the preview of the next runs: the
// exception items, the 12-hour fields, and the date-time text of the fields.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "DateTime.h"
#include "LocalTime.h"

// An exception item: its text in the list, its one-character code and its word in the text.
struct ExceptionItem {
    const char* item;
    const char* code;
    const char* word;
};
inline constexpr ExceptionItem kExceptionItems[] = {
    {"Weekdays", "0", "Weekdays"},       {"Weekends", "1", "Weekends"},
    {"WorkHours:8-5", "2", "Workhours"}, {"AM Hours", "3", "AM hours"},
    {"PM Hours", "4", "PM hours"},       {"Monday", "5", "Mondays"},
    {"Tuesday", "6", "Tuesdays"},        {"Wednesday", "7", "Wednesdays"},
    {"Thursday", "8", "Thursdays"},      {"Friday", "9", "Fridays"},
    {"Saturday", "A", "Saturdays"},      {"Sunday", "B", "Sundays"},
};

// 12-hour field and AM/PM choice to the hour of the day.
inline int To24Hour(int hour, int pm) {
    if (pm == 1) return hour == 12 ? 12 : hour + 12;
    return hour == 12 ? 0 : hour;
}

// The date-time text of the local time made of the fields, normalised as mktime does (day 31 of
// a 30-day month is the 1st of the next), through the same local-time rule as the scheduler's.
inline std::string LocalDateTimeText(int year, int month, int day, int hour, int minute) {
    const std::optional<std::time_t> t =
        TimeFromWall(WallFromFields(year, month, day, hour, minute, 0));
    return t ? DateTimeTextAt(*t) : std::string();
}
