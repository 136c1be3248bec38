// Local wall-clock time on top of the platform calendar (localtime_r with a 64-bit time_t).
//
// A "wall" value is a local date and time counted in seconds as if it were UTC: the calendar
// fields turned into a number by plain arithmetic, so out-of-range fields carry into the next
// larger field the way mktime normalises them (31 February is 3 March, minute 60 is the next hour).
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

// Broken-down local time of a time value.
struct LocalCivil {
    std::int64_t year = 0;
    int month = 1;  // 1..12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;  // 0 = Sunday
    long utcOffset = 0;
};

// The wall value of calendar fields; month and the other fields may be out of range.
std::int64_t WallFromFields(std::int64_t year, std::int64_t month, std::int64_t day,
                            std::int64_t hour, std::int64_t minute, std::int64_t second);

// The calendar fields of a wall value, by plain arithmetic (no time zone); utcOffset is 0.
LocalCivil CivilFromWall(std::int64_t wall);

// Local broken-down time of t; nothing when the platform cannot represent it.
std::optional<LocalCivil> LocalCivilAt(std::time_t t);

// The time value of a local wall value, the calendar deciding whether daylight saving applies.
// One rule everywhere, so that the same text always gives the same time value:
//  - a local time that exists twice (clocks go back) is its first occurrence, the earlier
//    instant (the daylight-saving one);
//  - a local time that does not exist (clocks go forward) is read with the offset in force before
//    the change, so it moves forward by the size of the change (02:30 becomes 03:30), as glibc's
//    mktime does.
std::optional<std::time_t> TimeFromWall(std::int64_t wall);

// A stretch of time in which the local UTC offset does not change, as far as a sampling of the
// platform calendar every six hours can tell (changes come months apart in every zone the
// calendar knows). Used only to decide where the catch-up may take many steps at once.
struct OffsetStretch {
    std::time_t start = 0;  // first second with `offset` (or where the known range begins)
    std::time_t end = 0;    // first second after it with another offset (or the known range's end)
    long offset = 0;
    long offsetBefore = 0;  // offset of the stretch before `start`
};

// The stretch holding t, with the known range reaching at least to `reachAtLeast`.
std::optional<OffsetStretch> OffsetStretchAt(std::time_t t, std::time_t reachAtLeast);
