// A task's schedule as systemd OnCalendar expressions and crontab lines, and what they cannot
// express.
#include "ScheduleExport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "DateTime.h"
#include "Exceptions.h"
#include "SchedulerEngine.h"

namespace {

// Every value of a calendar field, or only some; `all` stands for the whole range.
struct FieldSet {
    // When this is true `values` stays empty, so a search of `values` has to test `all` first.
    // False with empty `values` means that nothing is left, not the whole range.
    bool all = true;
    std::vector<int> values;

    static FieldSet Of(std::vector<int> v) { return {false, std::move(v)}; }
    bool Restricted() const { return !all; }
};

// The runs of a repeating schedule as calendar sets: a run is at every combination.
struct CalendarSets {
    std::optional<std::int64_t> yearStart;  // only this year, or every yearStep-th from it
    int yearStep = 1;
    FieldSet months, days, weekdays, hours, minutes;
};

// first, first + step, ... below limit; every value when the step is 1 and the range whole.
FieldSet Stepped(int first, int step, int limit, int lowest = 0) {
    // `first` must already be reduced into the first step, so that the list reaches back to the
    // start of the range. Minute 50 every 15 comes in as 50 % 15 = 5 and gives 5, 20, 35, 50;
    // minute 0 with step 1 stays unrestricted.
    if (step == 1 && first == lowest) return {};
    std::vector<int> values;
    for (int v = first; v < limit; v += step) values.push_back(v);
    return FieldSet::Of(values);
}

// The fewest days month `m` (1..12) can have.
int ShortestLength(int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[m - 1];
}

std::string TwoDigits(int v) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", v);
    return text;
}

std::string Joined(const FieldSet& set, bool twoDigits, const char* all) {
    if (set.all) return all;
    std::string text;
    for (int v : set.values) {
        if (!text.empty()) text += ',';
        text += twoDigits ? TwoDigits(v) : std::to_string(v);
    }
    return text;
}

// The weekday part is left out altogether when it is unrestricted. Monday and Friday at 08:30 with
// a wake delay of 5 gives "Mon,Fri *-*-* 08:30:05".
std::string SystemdText(const CalendarSets& c, int second) {
    static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::string text;
    if (c.weekdays.Restricted()) {
        for (int w : c.weekdays.values) text += (text.empty() ? "" : ",") + std::string(names[w]);
        text += ' ';
    }
    if (!c.yearStart)
        text += "*";
    else
        text +=
            std::to_string(*c.yearStart) + (c.yearStep > 1 ? "/" + std::to_string(c.yearStep) : "");
    text += "-" + Joined(c.months, true, "*") + "-" + Joined(c.days, true, "*") + " " +
            Joined(c.hours, true, "*") + ":" + Joined(c.minutes, true, "*") + ":" +
            TwoDigits(second);
    return text;
}

// The five fields have no place for a year or a second, so the caller has to refuse or report
// whatever is lost by that.
std::string CronText(const CalendarSets& c) {
    return Joined(c.minutes, false, "*") + " " + Joined(c.hours, false, "*") + " " +
           Joined(c.days, false, "*") + " " + Joined(c.months, false, "*") + " " +
           Joined(c.weekdays, false, "*");
}

// The weekdays (0 Sunday .. 6) and hours on which the task's exceptions let a run happen. The
// exceptions test only the weekday and the hour of a run, each on its own, so what they let
// through is every pair of an allowed weekday and an allowed hour.
void AllowedByExceptions(const TaskRow& row, std::vector<int>& weekdays, std::vector<int>& hours) {
    weekdays.clear();
    hours.clear();
    const bool on = row[ExceptOn] == "1";
    // Only the weekday name and the hour are filled in, which is enough while the exceptions look
    // at nothing else. With exceptions off, both lists come out whole.
    auto skips = [&](int w, int h) {
        DateTimeFields f;
        f.weekdayName = WeekdayName(w);
        f.hour = h;
        f.hourText = TwoDigits(h);
        return on && ExceptionsSkipRun(row[ExceptCodes], f);
    };
    for (int w = 0; w < 7; ++w)
        for (int h = 0; h < 24; ++h)
            if (!skips(w, h)) {
                weekdays.push_back(w);
                break;
            }
    for (int h = 0; h < 24; ++h)
        for (int w = 0; w < 7; ++w)
            if (!skips(w, h)) {
                hours.push_back(h);
                break;
            }
}

// Keeps the values of `set` that are in `allowed` (the whole range when `set` is all).
void Restrict(FieldSet& set, const std::vector<int>& allowed, std::size_t rangeSize) {
    // An unrestricted set has no values to filter, so it takes over the allowed list, but only
    // when that is shorter than the range. Otherwise it must stay unrestricted, because cron
    // refuses a restricted weekday together with a day of the month.
    if (set.all) {
        if (allowed.size() < rangeSize) set = FieldSet::Of(allowed);
        return;
    }
    std::vector<int> kept;
    for (int v : set.values)
        if (std::find(allowed.begin(), allowed.end(), v) != allowed.end()) kept.push_back(v);
    set.values = kept;
}

// An upper estimate of the time between two runs: months count as 31 days and years as 366, so
// that an ordinary wait for the next run is not reported as a late start.
std::int64_t RoughPeriodSeconds(const std::string& unit, std::int64_t n) {
    if (const std::int64_t regular = RegularStepSeconds(unit, n)) return regular;
    if (unit == "Month") return n * 31 * 86400;
    if (unit == "Year") return n * 366 * 86400;
    return 0;
}

ScheduleTranslation Refused(std::string why) {
    ScheduleTranslation t;
    t.reason = std::move(why);
    return t;
}

}  // namespace

bool KindNeedsDisplay(const std::string& type) {
    return type == kTypeMessage || type == kTypeAlarms;
}

bool ZoneChangesOffsetWithinYear(std::time_t now) {
    std::tm first{};
    localtime_r(&now, &first);
    // Each sample, six hours apart, is compared with the offset at `now`, and the first that
    // differs ends the search. A change undone within six hours can fall between two samples.
    for (std::time_t t = now; t < now + 366 * 86400; t += 6 * 3600) {
        std::tm at{};
        localtime_r(&t, &at);
        if (at.tm_gmtoff != first.tm_gmtoff) return true;
    }
    return false;
}

ScheduleTranslation TranslateSchedule(const TaskRow& row, CalendarTarget target,
                                      const ExportContext& context) {
    if (KindNeedsDisplay(row[TaskType]))
        return Refused("a " + row[TaskType] +
                       " task needs the desktop; the headless runner "
                       "does not run it");
    if (row[TaskStatus] == kStatusExpired) return Refused("it has expired and runs no more");
    if (row[TaskStatus] == kStatusSuspended) return Refused("it is suspended");
    const TimeValue next = TimeValueOfText(row[NextRun]);
    if (!next) return Refused("its next run \"" + row[NextRun] + "\" is not a date");

    const DateTimeFields at = FieldsAt(*next);                // the run's real date and clock time
    const DateTimeFields text = ParseDateTime(row[NextRun]);  // as written (day 31 stays 31)
    const int wake = std::clamp(context.wakeDelay, kMinWakeDelay, kMaxWakeDelay);
    ScheduleTranslation result;
    if (wake > 0 && target == CalendarTarget::Cron)
        result.notes.push_back("cron starts runs on the minute, not " + std::to_string(wake) +
                               " s after it (the wake delay)");

    // A single run is settled before the repeat fields are read, so they need not be valid. Its
    // date comes from `at`, because the one run happens on the real date, not on a day its month
    // lacks.
    if (row[RunMode] == "1") {
        if (row[TaskStatus] == kStatusSkipNextRun)
            return Refused(
                "its single run falls on one of its exceptions, so the scheduler "
                "moves it on to a later run");
        CalendarSets once;
        once.months = FieldSet::Of({static_cast<int>(at.month)});
        once.days = FieldSet::Of({static_cast<int>(at.day)});
        once.hours = FieldSet::Of({static_cast<int>(at.hour)});
        once.minutes = FieldSet::Of({static_cast<int>(at.minute)});
        if (target == CalendarTarget::Systemd) {
            once.yearStart = at.year;
            result.expression = SystemdText(once, wake);
        } else {
            result.expression = CronText(once);
            result.differences.push_back("it runs once, on " + row[NextRun] +
                                         "; cron repeats it every year on that day");
        }
        return result;
    }

    std::int64_t n = DecimalValue(row[RepeatEvery]);
    std::string unit = row[RepeatUnit];
    // This also keeps zero away from the remainders below, where `60 % n` would divide by it.
    if (n < 1)
        return Refused("it repeats every " + row[RepeatEvery] + " " + unit +
                       ": its next run never moves on");
    // 120 minutes becomes 2 hours, which can then be tested against the day. 60 stays in minutes
    // and yields the one minute of the next run; 90 is no whole number of hours and is refused
    // below.
    if (unit == "Minute" && 60 % n != 0 && n % 60 == 0) {  // whole hours
        n /= 60;
        unit = "Hour";
    }
    CalendarSets c;
    std::string unitName = unit;
    for (char& ch : unitName) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const auto every = "every " + std::to_string(n) + " " + unitName + (n == 1 ? "" : "s");
    const std::string shiftsWithDst =
        "across daylight-saving changes the scheduler keeps steps of elapsed time, so its runs "
        "move by the change against the clock; the target keeps the clock time";
    if (unit == "Minute") {
        // The minute list starts over each hour, so a step that does not divide 60 would leave an
        // uneven gap: every 7 minutes from 0 would run at 56 and again at 0.
        if (60 % n != 0) return Refused(every + " does not divide the hour");
        c.minutes = Stepped(static_cast<int>(at.minute % n), static_cast<int>(n), 60);
    } else if (unit == "Hour") {
        // Every 6 hours from 14:20 gives the hours 2, 8, 14, 20 at minute 20, while every 5 would
        // leave an uneven gap at midnight.
        if (24 % n != 0) return Refused(every + " does not divide the day");
        c.hours = Stepped(static_cast<int>(at.hour % n), static_cast<int>(n), 24);
        c.minutes = FieldSet::Of({static_cast<int>(at.minute)});
        if (n > 1 && context.zoneHasDst) result.differences.push_back(shiftsWithDst);
    } else if (unit == "Day" || unit == "Week") {
        // Every second day or week has no fixed place in the calendar fields: day lists start over
        // each month, and a weekday name holds for every week.
        if (n != 1) return Refused(every + " does not fit the calendar's weeks and months");
        c.hours = FieldSet::Of({static_cast<int>(at.hour)});
        c.minutes = FieldSet::Of({static_cast<int>(at.minute)});
        if (unit == "Week") {
            const std::string name = at.weekdayName;
            for (int w = 0; w < 7; ++w)
                if (WeekdayName(w) == name) c.weekdays = FieldSet::Of({w});
        }
        if (context.zoneHasDst) result.differences.push_back(shiftsWithDst);
    } else if (unit == "Month" || unit == "Year") {
        // These come from the date as written, not from `at`: a day 31 that rolls over into the
        // next month must stay day 31 here, or the whole series would move to another day.
        const int month = static_cast<int>(text.month);
        const int day = static_cast<int>(text.day);
        if (month < 1 || day < 1 || day > 31) return Refused("its next run is not a date");
        if (unit == "Month") {
            if (12 % n != 0) return Refused(every + " does not divide the year");
            // Months start at 1, so the remainder is taken on month - 1: November every 3 gives 10
            // % 3 + 1 = 2 and the months 2, 5, 8, 11.
            c.months = Stepped((month - 1) % static_cast<int>(n) + 1, static_cast<int>(n), 13, 1);
        } else {
            c.months = FieldSet::Of({month});
            if (n > 1) {
                if (target == CalendarTarget::Cron)
                    return Refused("cron cannot repeat every " + std::to_string(n) + " years");
                // The step needs a year to count from; 2025 with a step of 2 is written "2025/2".
                c.yearStart = text.year;
                c.yearStep = static_cast<int>(n);
            }
        }
        c.days = FieldSet::Of({day});
        c.hours = FieldSet::Of({static_cast<int>(text.hour)});
        c.minutes = FieldSet::Of({static_cast<int>(text.minute)});
        bool rollsOver = false;
        // Day 31 of every month meets February's 28 days and is reported; day 30 in months 1, 4,
        // 7, 10 is not. February 29 counts as missing, since most years lack it.
        for (int m = 1; m <= 12; ++m) {
            const bool inSet =
                c.months.all || std::find(c.months.values.begin(), c.months.values.end(), m) !=
                                    c.months.values.end();
            rollsOver = rollsOver || (inSet && day > ShortestLength(m));
        }
        if (rollsOver)
            result.differences.push_back(
                "in months without a day " + std::to_string(day) +
                " the scheduler runs on the first days of the next month instead; the target "
                "leaves those months out");
    } else {
        return Refused("its repeat unit \"" + unit + "\" is not one the scheduler knows");
    }

    // This comes after the branches above because they assign the sets afresh. A daily run at 8
    // with only the hours 9 to 17 allowed keeps no hour and is refused instead of being written
    // with an empty field.
    std::vector<int> weekdays, hours;
    AllowedByExceptions(row, weekdays, hours);
    Restrict(c.weekdays, weekdays, 7);
    Restrict(c.hours, hours, 24);
    if (c.weekdays.Restricted() && c.weekdays.values.empty())
        return Refused("its exceptions skip every run");
    if (c.hours.Restricted() && c.hours.values.empty())
        return Refused("its exceptions skip every run");

    if (row[EndOn] == "1")
        result.differences.push_back("it ends after " + row[EndTime] +
                                     "; the target's schedule has no end");
    // The expression carries no start date. A daily task whose next run is three days off has
    // 259200 s to go against a period of 86400 s, so the target would begin earlier.
    if (*next - context.now > RoughPeriodSeconds(unit, n))
        result.differences.push_back("its first run is " + row[NextRun] +
                                     "; the target may run it before then");

    if (target == CalendarTarget::Systemd) {
        result.expression = SystemdText(c, wake);
    } else {
        // Only monthly and yearly schedules restrict the days, so this catches those whose
        // exceptions also rule out a weekday. It has to follow the Restrict calls, which can
        // narrow the weekdays.
        if (c.days.Restricted() && c.weekdays.Restricted())
            return Refused(
                "cron runs on the day of the month or on the weekday, not only when "
                "both hold");
        result.expression = CronText(c);
    }
    return result;
}
