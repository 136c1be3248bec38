// Reading and writing the task table's date-time texts, and the calendar arithmetic of next runs.
#include "DateTime.h"

#include <array>
#include <cctype>

#include "LocalTime.h"
#include "TaskTable.h"

namespace {

constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kWeekdayNames = {"Sun", "Mon", "Tue", "Wed",
                                                      "Thu", "Fri", "Sat"};

std::string Part(const std::string& text, std::size_t pos, std::size_t count) {
    return pos < text.size() ? text.substr(pos, count) : std::string();
}

// True when the text starts with digits the way atoi reads them (blanks, sign, digits).
bool HasDigits(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

std::string TwoDigits(std::int64_t value) {
    if (value >= 0 && value <= 9) return "0" + std::to_string(value);
    return std::to_string(value);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::optional<DateTimeFields> CivilFields(std::time_t t) {
    const auto civil = LocalCivilAt(t);
    if (!civil) return std::nullopt;
    DateTimeFields fields;
    fields.weekdayName = WeekdayName(civil->weekday);
    fields.monthName = MonthName(civil->month);
    fields.dayText = TwoDigits(civil->day);
    fields.hourText = TwoDigits(civil->hour);
    fields.minuteText = TwoDigits(civil->minute);
    fields.yearText = std::to_string(civil->year);
    fields.year = civil->year;
    fields.month = civil->month;
    fields.day = civil->day;
    fields.hour = civil->hour;
    fields.minute = civil->minute;
    return fields;
}

// The fields as the calendar normalises them (carries completed, weekday derived).
std::optional<DateTimeFields> Normalised(const DateTimeFields& fields) {
    const TimeValue value = TimeValueOf(fields);
    if (!value) return std::nullopt;
    return CivilFields(*value);
}

}  // namespace

int MonthFromName(const std::string& name) {
    for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
        if (name == kMonthNames[i]) return static_cast<int>(i) + 1;
    }
    return 0;
}

std::string MonthName(std::int64_t month) {
    if (month < 1 || month > 12) return std::string();
    return kMonthNames[static_cast<std::size_t>(month - 1)];
}

std::string WeekdayName(int weekday) {
    if (weekday < 0 || weekday > 6) return std::string();
    return kWeekdayNames[static_cast<std::size_t>(weekday)];
}

DateTimeFields ParseDateTime(const std::string& text) {
    DateTimeFields fields;
    fields.weekdayName = Part(text, 0, 3);
    fields.monthName = Part(text, 4, 3);
    fields.dayText = Part(text, 8, 2);
    fields.hourText = Part(text, 11, 2);
    fields.minuteText = Part(text, 14, 2);
    fields.yearText = Part(text, 20, 4);
    fields.year = DecimalValue(fields.yearText);
    fields.month = MonthFromName(fields.monthName);
    fields.day = DecimalValue(fields.dayText);
    fields.hour = DecimalValue(fields.hourText);
    fields.minute = DecimalValue(fields.minuteText);
    return fields;
}

namespace {

// Whether the fields name a date at all (a valid month, digits for day and year).
bool NamesADate(const DateTimeFields& fields) {
    return fields.month >= 1 && fields.month <= 12 && HasDigits(fields.dayText) &&
           HasDigits(fields.yearText);
}

}  // namespace

TimeValue TimeValueOf(const DateTimeFields& fields) {
    if (!NamesADate(fields)) return std::nullopt;
    return TimeFromWall(
        WallFromFields(fields.year, fields.month, fields.day, fields.hour, fields.minute, 0));
}

TimeValue TimeValueOfText(const std::string& text) { return TimeValueOf(ParseDateTime(text)); }

DateTimeFields FieldsAt(std::time_t t) { return CivilFields(t).value_or(DateTimeFields{}); }

std::string DateTimeTextAt(std::time_t t) {
    const auto civil = LocalCivilAt(t);
    if (!civil) return std::string();
    return WeekdayName(civil->weekday) + " " + MonthName(civil->month) + " " +
           TwoDigits(civil->day) + " " + TwoDigits(civil->hour) + ":" + TwoDigits(civil->minute) +
           ":" + TwoDigits(civil->second) + " " + std::to_string(civil->year);
}

std::string FormatDateTime(const DateTimeFields& fields) {
    return fields.weekdayName + " " + fields.monthName + " " + fields.dayText + " " +
           TwoDigits(fields.hour) + ":" + TwoDigits(fields.minute) + ":00 " +
           std::to_string(fields.year);
}

// Normalising "day + days" with the daylight-saving state recorded at the start amounts to
// adding days x 24 h of elapsed time; that is computed directly, so the result never depends on
// how the platform treats a daylight-saving flag that does not fit the date.
DateTimeFields AddDays(const DateTimeFields& fields, std::int64_t days) {
    const TimeValue start = TimeValueOf(fields);
    if (!start) return fields;
    return CivilFields(static_cast<std::time_t>(*start + days * 86400)).value_or(fields);
}

namespace {

// The same wall-clock time `days` calendar days later. The text keeps the clock even on a day
// where it does not exist (02:30 when the clocks go from 02:00 to 03:00): its time value then
// follows TimeFromWall, and the day after is at 02:30 again.
std::optional<DateTimeFields> AddCalendarDays(const DateTimeFields& fields, std::int64_t days) {
    const LocalCivil civil = CivilFromWall(WallFromFields(
        fields.year, fields.month, fields.day + days, fields.hour, fields.minute, 0));
    DateTimeFields moved;
    moved.weekdayName = WeekdayName(civil.weekday);
    moved.monthName = MonthName(civil.month);
    moved.dayText = TwoDigits(civil.day);
    moved.hourText = TwoDigits(civil.hour);
    moved.minuteText = TwoDigits(civil.minute);
    moved.yearText = std::to_string(civil.year);
    moved.year = civil.year;
    moved.month = civil.month;
    moved.day = civil.day;
    moved.hour = civil.hour;
    moved.minute = civil.minute;
    if (!TimeValueOf(moved)) return std::nullopt;  // beyond what the calendar can represent
    return moved;
}

}  // namespace

std::string AdvanceDateTime(const std::string& text, const std::string& every,
                            const std::string& unit, DayStepRule dayRule) {
    DateTimeFields fields = ParseDateTime(text);
    // Without a date there is nothing to move on (a date the calendar cannot represent is
    // caught where the new value is computed).
    if (!NamesADate(fields)) return text;
    const std::int64_t n = DecimalValue(every);

    std::optional<DateTimeFields> moved;
    if (unit == "Minute" || unit == "Hour") {
        if (unit == "Minute") {
            fields.minute += n;
            if (fields.minute >= 60) {
                fields.minute -= 60;
                fields.hour += 1;
                if (fields.hour >= 24) {
                    fields.hour -= 24;
                    fields.day += 1;
                }
            }
        } else {
            fields.hour += n;
            if (fields.hour >= 24) {
                fields.day += fields.hour / 24;
                fields.hour %= 24;
            }
        }
        // Minutes and hours are wall-clock steps: a carried day goes into the date before the
        // calendar decides on daylight saving. (Carrying it as 24 elapsed hours from a start on
        // the same date would, on the day the clocks go back, give a next run at or before the
        // current one after midnight, and the task would never run again.)
        moved = Normalised(fields);
    } else if (unit == "Day" || unit == "Week") {
        const std::int64_t days = unit == "Day" ? n : 7 * n;
        moved = dayRule == DayStepRule::KeepClockTime ? AddCalendarDays(fields, days)
                                                      : AddDays(fields, days);
    } else if (unit == "Month" || unit == "Year") {
        // The day text, hour and minute stay as they are (31 January + 1 month is "Feb 31");
        // only the weekday name follows the date the new text denotes.
        if (unit == "Month") {
            const std::int64_t months = fields.month - 1 + n;
            fields.year += FloorDiv(months, 12);
            fields.month = months - FloorDiv(months, 12) * 12 + 1;
            fields.monthName = MonthName(fields.month);
        } else {
            fields.year += n;
        }
        const TimeValue value = TimeValueOf(fields);
        if (!value) return text;
        const auto denoted = CivilFields(*value);
        if (!denoted) return text;
        fields.weekdayName = denoted->weekdayName;
        moved = fields;
    } else {
        moved = fields;  // unknown unit: rewritten as read
    }
    // A year past 9999 cannot be written in the four characters a date-time text has for it
    // (10000 would read back as 1000): such a next run is not made.
    if (!moved || moved->year > kLastWritableYear) return text;
    return FormatDateTime(*moved);
}

std::int64_t RegularStepSeconds(const std::string& unit, std::int64_t n) {
    if (n < 1) return 0;
    if (unit == "Minute") return 60 * n;
    if (unit == "Hour") return 3600 * n;
    if (unit == "Day") return 86400 * n;
    if (unit == "Week") return 7 * 86400 * n;
    return 0;
}
