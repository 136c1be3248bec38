// Conversions between time values and local wall-clock fields, beyond the 32-bit range too.
#include "LocalTime.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kDay = 86400;
// Wider than any UTC offset (-12 h .. +14 h): every instant showing a given wall value lies
// within this distance of it.
constexpr std::int64_t kOffsetReach = 15 * 3600;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    y -= m <= 2;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The proleptic Gregorian date of a count of days since 1970-01-01.
void CivilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

std::optional<long> OffsetAt(std::int64_t t) {
    std::time_t value = static_cast<std::time_t>(t);
    std::tm tm{};
    if (!localtime_r(&value, &tm)) return std::nullopt;
    return tm.tm_gmtoff;
}

}  // namespace

std::int64_t WallFromFields(std::int64_t year, std::int64_t month, std::int64_t day,
                            std::int64_t hour, std::int64_t minute, std::int64_t second) {
    year += FloorDiv(month - 1, 12);
    month = month - 1 - FloorDiv(month - 1, 12) * 12 + 1;
    const std::int64_t days = DaysFromCivil(year, month, 1) + day - 1;
    return days * kDay + hour * 3600 + minute * 60 + second;
}

LocalCivil CivilFromWall(std::int64_t wall) {
    const std::int64_t days = FloorDiv(wall, kDay);
    const std::int64_t inDay = wall - days * kDay;
    LocalCivil civil;
    CivilFromDays(days, civil.year, civil.month, civil.day);
    civil.hour = static_cast<int>(inDay / 3600);
    civil.minute = static_cast<int>(inDay / 60 % 60);
    civil.second = static_cast<int>(inDay % 60);
    civil.weekday = static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
    return civil;
}

std::optional<LocalCivil> LocalCivilAt(std::time_t t) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return std::nullopt;
    LocalCivil civil;
    civil.year = static_cast<std::int64_t>(tm.tm_year) + 1900;
    civil.month = tm.tm_mon + 1;
    civil.day = tm.tm_mday;
    civil.hour = tm.tm_hour;
    civil.minute = tm.tm_min;
    civil.second = tm.tm_sec;
    civil.weekday = tm.tm_wday;
    civil.utcOffset = tm.tm_gmtoff;
    return civil;
}

std::optional<std::time_t> TimeFromWall(std::int64_t wall) {
    // The offsets in force just before and just after the wall value; at most one change lies
    // between them. Every instant that shows `wall` is wall - offset for one of them.
    const auto before = OffsetAt(wall - kOffsetReach);
    const auto after = OffsetAt(wall + kOffsetReach);
    if (!before || !after) return std::nullopt;
    // The same offset on both sides: no change in between (changes come months apart).
    if (*before == *after) return static_cast<std::time_t>(wall - *before);
    std::optional<std::int64_t> first;
    for (long offset : {*before, *after}) {
        const std::int64_t candidate = wall - offset;
        const auto actual = OffsetAt(candidate);
        if (actual && *actual == offset && (!first || candidate < *first)) first = candidate;
    }
    if (!first) first = wall - *before;  // does not exist: moved forward by the change
    return static_cast<std::time_t>(*first);
}

// ---- offset stretches ----

namespace {

// Offset changes come months apart; two within six hours that cancel out would be missed.
constexpr std::int64_t kSampleStep = 6 * 3600;
constexpr std::int64_t kGrowBy = 60 * kDay;  // extend the known range in large pieces

struct OffsetChange {
    std::int64_t at;  // first second with the new offset
    long offsetAfter;
};

struct OffsetHistory {
    std::string zone;  // the TZ setting it was sampled under
    bool known = false;
    std::int64_t lo = 0, hi = 0;  // sampled range
    long offsetAtLo = 0, offsetAtHi = 0;
    std::vector<OffsetChange> changes;  // sorted, all within (lo, hi]
};

std::mutex g_historyMutex;
OffsetHistory g_history;

std::string ZoneSetting() {
    const char* tz = std::getenv("TZ");
    return tz ? std::string("TZ=") + tz : std::string("(system)");
}

// Samples (from, to] starting from offsetAtFrom; appends the changes found in order.
bool Sample(std::int64_t from, std::int64_t to, long offsetAtFrom, std::vector<OffsetChange>& out,
            long& offsetAtTo) {
    std::int64_t at = from;
    long offset = offsetAtFrom;
    while (at < to) {
        const std::int64_t next = std::min(at + kSampleStep, to);
        const auto nextOffset = OffsetAt(next);
        if (!nextOffset) return false;
        if (*nextOffset != offset) {
            std::int64_t low = at, high = next;  // offset(low) == offset, offset(high) differs
            while (high - low > 1) {
                const std::int64_t mid = low + (high - low) / 2;
                const auto midOffset = OffsetAt(mid);
                if (!midOffset) return false;
                (*midOffset == offset ? low : high) = mid;
            }
            const auto changed = OffsetAt(high);
            if (!changed) return false;
            out.push_back({high, *changed});
            offset = *changed;
            at = high;
            continue;
        }
        at = next;
    }
    offsetAtTo = offset;
    return true;
}

bool Cover(OffsetHistory& h, std::int64_t from, std::int64_t to) {
    if (!h.known) {
        const auto offset = OffsetAt(from);
        if (!offset) return false;
        h.lo = h.hi = from;
        h.offsetAtLo = h.offsetAtHi = *offset;
        h.changes.clear();
        h.known = true;
    }
    if (from < h.lo) {
        const std::int64_t newLo = std::min(from, h.lo - kGrowBy);
        const auto offset = OffsetAt(newLo);
        if (!offset) return false;
        std::vector<OffsetChange> earlier;
        long reached = 0;
        if (!Sample(newLo, h.lo, *offset, earlier, reached)) return false;
        h.changes.insert(h.changes.begin(), earlier.begin(), earlier.end());
        h.lo = newLo;
        h.offsetAtLo = *offset;
    }
    if (to > h.hi) {
        const std::int64_t newHi = std::max(to, h.hi + kGrowBy);
        long reached = 0;
        if (!Sample(h.hi, newHi, h.offsetAtHi, h.changes, reached)) return false;
        h.hi = newHi;
        h.offsetAtHi = reached;
    }
    return true;
}

}  // namespace

std::optional<OffsetStretch> OffsetStretchAt(std::time_t t, std::time_t reachAtLeast) {
    std::lock_guard<std::mutex> lock(g_historyMutex);
    const std::string zone = ZoneSetting();
    if (!g_history.known || g_history.zone != zone) {
        tzset();  // the calendar must use the setting the history is kept for
        g_history = OffsetHistory{};
        g_history.zone = zone;
    }
    const std::int64_t margin = 5 * kDay;
    const std::int64_t from = static_cast<std::int64_t>(t) - margin;
    const std::int64_t to = std::max<std::int64_t>(t, reachAtLeast) + margin;
    if (!Cover(g_history, from, to)) {
        g_history.known = false;
        return std::nullopt;
    }
    const auto& changes = g_history.changes;
    const auto next = std::upper_bound(
        changes.begin(), changes.end(), static_cast<std::int64_t>(t),
        [](std::int64_t value, const OffsetChange& change) { return value < change.at; });
    const std::size_t index = static_cast<std::size_t>(next - changes.begin());
    OffsetStretch stretch;
    if (index == 0) {
        stretch.start = static_cast<std::time_t>(g_history.lo);
        stretch.offset = g_history.offsetAtLo;
        stretch.offsetBefore = g_history.offsetAtLo;
    } else {
        stretch.start = static_cast<std::time_t>(changes[index - 1].at);
        stretch.offset = changes[index - 1].offsetAfter;
        stretch.offsetBefore = index >= 2 ? changes[index - 2].offsetAfter : g_history.offsetAtLo;
    }
    stretch.end =
        static_cast<std::time_t>(index < changes.size() ? changes[index].at : g_history.hi);
    return stretch;
}
