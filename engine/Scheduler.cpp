// The scheduler pass and what it relies on: sorting, moving next runs on, catch-up, dispatch to
// the runners, and the activity log.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "DateTime.h"
#include "Exceptions.h"
#include "LocalTime.h"
#include "SchedulerEngine.h"
#include "TaskListText.h"

namespace {

constexpr std::int64_t kDaySeconds = 86400;
constexpr std::int64_t kWeekSeconds = 7 * kDaySeconds;

// Which wall-clock hours of the week (Sunday 0:00 first) a task's exceptions skip.
std::array<bool, 7 * 24> SkippedHoursOfWeek(const std::string& codes) {
    static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<bool, 7 * 24> skipped{};
    DateTimeFields fields;
    for (int day = 0; day < 7; ++day) {
        fields.weekdayName = names[day];
        for (int hour = 0; hour < 24; ++hour) {
            fields.hour = hour;
            skipped[static_cast<std::size_t>(day) * 24 + static_cast<std::size_t>(hour)] =
                ExceptionsSkipRun(codes, fields);
        }
    }
    return skipped;
}

// The hour of the week of the wall time `wall` (seconds since 1970-01-01 0:00, a Thursday).
std::size_t HourOfWeek(std::int64_t wall) {
    const std::int64_t inWeek =
        ((wall + 4 * kDaySeconds) % kWeekSeconds + kWeekSeconds) % kWeekSeconds;
    return static_cast<std::size_t>(inWeek / 3600);
}

// Sort order of next runs: by time value, a next run without one first.
bool SortsBefore(const TimeValue& a, const TimeValue& b) {
    if (!a || !b) return !a && b;
    return *a < *b;
}

}  // namespace

// ---- clock ----

std::string SchedulerEngine::CurrentDateTimeText() const { return DateTimeTextAt(m_clock()); }

std::time_t SchedulerEngine::CurrentMinute() const {
    const std::time_t clock = m_clock();
    const TimeValue now = TimeValueOfText(DateTimeTextAt(clock));
    return now ? *now : clock - clock % 60;
}

// ---- table order ----

void SchedulerEngine::SortTaskTable() {
    const int count = std::min(m_nTaskCount, kMaxTasks);
    if (count < 2) return;
    // A stable sort gives exactly what repeated exchanges of neighbours whose first is later
    // give: equal next runs keep their order.
    std::vector<TimeValue> keys(static_cast<std::size_t>(count) + 1);
    std::vector<int> order;
    for (int r = 1; r <= count; ++r) {
        keys[static_cast<std::size_t>(r)] = TimeValueOfText(m_taskTable[r][NextRun]);
        order.push_back(r);
    }
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        return SortsBefore(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]);
    });
    std::vector<TaskRow> sorted;
    sorted.reserve(order.size());
    for (int r : order) sorted.push_back(std::move(m_taskTable[r]));
    for (int r = 1; r <= count; ++r) {
        m_taskTable[r] = std::move(sorted[static_cast<std::size_t>(r - 1)]);
        m_taskTable[r][TaskNumber] = r < count ? std::to_string(r) : m_strTaskCount;
    }
}

// ---- next runs ----

void SchedulerEngine::AdvanceNextRun() {
    TaskRow& task = m_taskTable[m_nCurrentRow];
    task[PreviousRun] = task[NextRun];
    task[NextRun] =
        AdvanceDateTime(task[NextRun], task[RepeatEvery], task[RepeatUnit], m_dayStepRule);
    m_bRefreshPending = true;
}

std::optional<SchedulerEngine::SkippedSteps> SchedulerEngine::SkipRegularSteps(std::time_t start,
                                                                               std::time_t now) {
    TaskRow& task = m_taskTable[m_nCurrentRow];
    const std::string& unit = task[RepeatUnit];
    const std::int64_t step = RegularStepSeconds(unit, DecimalValue(task[RepeatEvery]));
    if (step == 0 || start >= now || (now - start) / step < 3) return std::nullopt;
    const DateTimeFields fields = ParseDateTime(task[NextRun]);

    // Within a stretch of one UTC offset, each step of these units lasts exactly `step`
    // seconds, so K steps land at start + K * step, with the texts and weekdays the calendar
    // gives there. That holds where the calendar reads every wall time of the stretch back
    // to the same instant: not in a stretch too short to tell its offset apart from its
    // neighbours', not in the hour repeated after the clocks went back (its wall times are
    // read as their first occurrence), and, for minutes and hours (and days and weeks that
    // keep their clock time), not from a text that names a time the clocks skipped. Near an
    // offset change the ordinary steps take over.
    const auto stretch = OffsetStretchAt(start, now);
    if (!stretch || stretch->end - stretch->start < 4 * kDaySeconds) return std::nullopt;
    const std::time_t regularFrom =
        stretch->start + std::max<long>(0, stretch->offsetBefore - stretch->offset);
    if (start < regularFrom) return std::nullopt;
    const bool wallSteps =
        unit == "Minute" || unit == "Hour" || m_dayStepRule == DayStepRule::KeepClockTime;
    if (wallSteps && WallFromFields(fields.year, fields.month, fields.day, fields.hour,
                                    fields.minute, 0) != start + stretch->offset)
        return std::nullopt;

    // Every skipped step stays before the offset changes and before now, so the ordinary
    // steps would have taken each of them and the loop goes on from the last.
    const std::time_t limit = std::min(stretch->end, now);
    const std::int64_t steps = (limit - 1 - start) / step;
    if (steps < 2) return std::nullopt;
    const std::time_t target = static_cast<std::time_t>(start + steps * step);
    task[NextRun] = FormatDateTime(FieldsAt(target));
    return SkippedSteps{target, steps, step, stretch->offset, {}};
}

std::optional<SchedulerEngine::SkippedSteps> SchedulerEngine::SkipCalendarSteps(std::time_t start,
                                                                                std::time_t now) {
    TaskRow& task = m_taskTable[m_nCurrentRow];
    const std::string& unit = task[RepeatUnit];
    const std::int64_t n = DecimalValue(task[RepeatEvery]);
    if ((unit != "Month" && unit != "Year") || n < 1 || start >= now) return std::nullopt;
    const std::string text = task[NextRun];
    // Month and year steps change only the month and the year of the text (and the weekday
    // that follows from them); the day text and the clock stay. So once the text is in the
    // form a step writes, K steps of N land where one step of K x N does. Each further step
    // moves on by at least 28 days, so the time values grow with K.
    if (AdvanceDateTime(text, "0", unit) != text) return std::nullopt;
    auto after = [&](std::int64_t steps) -> std::optional<std::pair<std::string, std::time_t>> {
        std::string moved = AdvanceDateTime(text, std::to_string(steps * n), unit);
        const TimeValue value = TimeValueOfText(moved);
        if (moved == text || !value) return std::nullopt;  // cannot be written: too far
        return std::make_pair(std::move(moved), *value);
    };
    const std::int64_t stepDays = unit == "Month" ? 28 * n : 365 * n;
    // The last step that is still before now lies at or below `high`.
    std::int64_t low = 0, high = (now - start) / (stepDays * kDaySeconds) + 1;
    while (low < high) {
        const std::int64_t mid = low + (high - low + 1) / 2;
        const auto at = after(mid);
        if (at && at->second < now)
            low = mid;
        else
            high = mid - 1;
    }
    if (low < 2) return std::nullopt;
    const auto target = after(low);
    if (!target) return std::nullopt;
    task[NextRun] = target->first;
    return SkippedSteps{target->second, low, 0, 0, text};
}

TimeValue SchedulerEngine::EndOfRuns() const {
    const TaskRow& task = m_taskTable[m_nCurrentRow];
    return task[EndOn] == "1" ? TimeValueOfText(task[EndTime]) : TimeValue();
}

void SchedulerEngine::CountPassedRun(bool nextSkipped, const TimeValue& nextRun,
                                     const TimeValue& end, WouldDo& would,
                                     std::int64_t& runs) const {
    if (would == WouldDo::Nothing) return;
    if (would == WouldDo::Run) {
        ++runs;
        // A due pass expires a task that runs once, or whose end comes before its next run
        // (an end that gives no time never does).
        if (m_taskTable[m_nCurrentRow][RunMode] == "1" || IsEarlier(end, nextRun)) {
            would = WouldDo::Nothing;
            return;
        }
    }
    would = nextSkipped ? WouldDo::Skip : WouldDo::Run;
}

void SchedulerEngine::CountSkippedRuns(const SkippedSteps& skip, std::time_t start,
                                       const TimeValue& end, WouldDo& would,
                                       std::int64_t& runs) const {
    if (would == WouldDo::Nothing || skip.steps < 1) return;
    const TaskRow& task = m_taskTable[m_nCurrentRow];
    const bool exceptions = task[ExceptOn] == "1";
    const bool endsInside = IsEarlier(end, TimeValue(skip.target));
    if (task[RunMode] != "1" && endsInside && skip.stepSeconds > 0 && *end >= start) {
        // The steps up to the end cannot expire the task: they are counted in one go, and
        // only the steps after it one by one, up to the run that expires it.
        const std::int64_t before = (*end - start) / skip.stepSeconds;
        if (before >= 2) {
            const auto endStep = static_cast<std::time_t>(start + before * skip.stepSeconds);
            SkippedSteps head = skip, tail = skip;
            head.steps = before;
            head.target = endStep;
            tail.steps = skip.steps - before;
            CountSkippedRuns(head, start, end, would, runs);
            CountSkippedRuns(tail, endStep, end, would, runs);
            return;
        }
    }
    const bool mayExpire = task[RunMode] == "1" || endsInside;

    // Step k of the stretch (1..steps; step 0 is `start`): its time value and whether the
    // exceptions skip a run there.
    std::array<bool, 7 * 24> skippedHours{};
    if (exceptions && skip.stepSeconds > 0) skippedHours = SkippedHoursOfWeek(task[ExceptCodes]);
    auto timeAt = [&](std::int64_t k) -> TimeValue {
        if (skip.stepSeconds > 0) return static_cast<std::time_t>(start + k * skip.stepSeconds);
        return TimeValueOfText(AdvanceDateTime(
            skip.fromText, std::to_string(k * DecimalValue(task[RepeatEvery])), task[RepeatUnit]));
    };
    auto skippedAt = [&](std::int64_t k) {
        if (!exceptions) return false;
        if (skip.stepSeconds > 0)
            return skippedHours[HourOfWeek(start + k * skip.stepSeconds + skip.offset)];
        const std::string text = AdvanceDateTime(
            skip.fromText, std::to_string(k * DecimalValue(task[RepeatEvery])), task[RepeatUnit]);
        return ExceptionsSkipRun(task[ExceptCodes], ParseDateTime(text));
    };

    if (mayExpire) {
        for (std::int64_t k = 1; k <= skip.steps && would != WouldDo::Nothing; ++k)
            CountPassedRun(skippedAt(k), timeAt(k), end, would, runs);
        return;
    }
    // Nothing expires the task inside the stretch: the run at `start` counts when it would
    // have run, every later one unless its exceptions skip it.
    if (would == WouldDo::Run) ++runs;
    const std::int64_t later = skip.steps - 1;  // steps 1..steps-1
    if (!exceptions) {
        runs += later;
    } else if (skip.stepSeconds > 0) {
        // Regular steps meet the hours of the week in a cycle of `period` steps.
        const std::int64_t period = kWeekSeconds / std::gcd(skip.stepSeconds, kWeekSeconds);
        auto countRange = [&](std::int64_t from, std::int64_t to) {  // steps from..to-1
            std::int64_t n = 0;
            for (std::int64_t k = from; k < to; ++k) n += skippedAt(k) ? 0 : 1;
            return n;
        };
        if (later <= 2 * period) {
            runs += countRange(1, skip.steps);
        } else {
            const std::int64_t cycles = later / period;
            runs +=
                cycles * countRange(1, 1 + period) + countRange(1 + cycles * period, skip.steps);
        }
    } else {
        for (std::int64_t k = 1; k < skip.steps; ++k) runs += skippedAt(k) ? 0 : 1;
    }
    would = skippedAt(skip.steps) ? WouldDo::Skip : WouldDo::Run;
}

// Passes over the runs of row m_nCurrentRow that lie before now, without running them, and
// records how many of them a running program would have made.
void SchedulerEngine::CatchUpTask(std::time_t now) {
    TaskRow& task = m_taskTable[m_nCurrentRow];
    TimeValue next = TimeValueOfText(task[NextRun]);
    WouldDo would = WouldDo::Run;
    if (m_strSuspendAll == "Yes" || task[TaskStatus] == kStatusSuspended)
        would = WouldDo::Nothing;
    else if (task[TaskStatus] == kStatusSkipNextRun)
        would = WouldDo::Skip;
    std::int64_t runs = 0;
    // Read once: a catch-up from the year 1 takes millions of steps.
    const TimeValue end = EndOfRuns();
    while (next && *next < now) {
        if (m_bFastCatchUp) {
            std::optional<SkippedSteps> skipped = SkipRegularSteps(*next, now);
            if (!skipped) skipped = SkipCalendarSteps(*next, now);
            if (skipped) {
                CountSkippedRuns(*skipped, *next, end, would, runs);
                next = skipped->target;
            }
        }
        m_bRefreshPending = true;
        const std::string previous = task[PreviousRun], current = task[NextRun];
        AdvanceNextRun();
        ApplyExceptions();
        const TimeValue moved = TimeValueOfText(task[NextRun]);
        // An interval that does not move the next run forward (every 0, an unknown unit, a
        // step back, a year past 9999) would leave it in the past for ever: the task has
        // expired, as a due one whose interval cannot move it does. The step is not taken:
        // the next run stays and no run that never happened becomes the previous one.
        if (!moved || *moved <= *next) {
            task[NextRun] = current;
            task[PreviousRun] = previous;
            task[TaskStatus] = kStatusExpired;
            if (would == WouldDo::Run) ++runs;  // a due pass would have run it this once
            break;
        }
        CountPassedRun(task[TaskStatus] == kStatusSkipNextRun, moved, end, would, runs);
        next = moved;
    }
    if (runs > 0) m_passedOver.push_back({task[TaskTitle], runs});
}

std::string PassedOverSummaryText(const std::vector<PassedOverRuns>& passed) {
    if (passed.empty()) return {};
    std::string text =
        "\n Vantrell was not running when these runs were due; they were passed over:";
    for (const PassedOverRuns& p : passed)
        text +=
            "\n '" + p.title + "': " + std::to_string(p.runs) + (p.runs == 1 ? " run" : " runs");
    return text;
}

// ---- the pass ----

void SchedulerEngine::CheckTasks() {
    if (m_bPassInProgress) return;
    m_bPassInProgress = true;
    struct PassEnd {
        SchedulerEngine& engine;
        ~PassEnd() {
            engine.m_bPassInProgress = false;
            engine.m_wokenAt.reset();
            engine.m_host->PassEnded();
        }
    } passEnd{*this};

    const std::time_t now = CurrentMinute();
    const std::time_t startClock = m_clock();
    const std::int64_t startAwake = m_awakeClock();
    // No pass could look at the minutes that went by while the last one was running (a slow
    // upload, a long wake delay): the runs due in them are made now, late, instead of being
    // passed over as runs missed while the program was not running. Only the pass that follows
    // at once does so; one that comes much later (scheduling stopped, an edit open) does not.
    // Only tasks that were there during that pass are owed such runs: one created or edited
    // since then has a start that was set after those minutes, and it is caught up as any start
    // in the past is.
    std::optional<BusyMinutes> late = std::exchange(m_busyMinutes, std::nullopt);
    if (late && now > late->upTo + 60) late.reset();
    auto due = [&](std::time_t next, const TaskRow& task) {
        if (next == now) return true;
        if (!late || next <= late->after || next > late->upTo) return false;
        return std::find(late->tasks.begin(), late->tasks.end(), TaskIdentity(task)) !=
               late->tasks.end();
    };
    if (m_bRefreshPending) {
        SortTaskTable();
        m_host->FillTaskList();
    }
    m_bRefreshPending = false;

    // Runs held for the network go first: they came due before any run of this pass.
    ReleaseHeldRuns(now);

    // Rows stay where they are during the loop; the sort that skipped and suspended runs ask
    // for is made once after it. So every task present now is examined exactly once, in this
    // order, and a runner's list refresh finds m_nCurrentRow unchanged.
    const int count = std::min(m_nTaskCount, kMaxTasks);
    bool sortAfter = false;
    for (int row = 1; row <= count && row <= m_nTaskCount; ++row) {
        m_nCurrentRow = row;
        TaskRow& task = m_taskTable[row];
        if (task[TaskStatus] == kStatusExpired) continue;
        const TimeValue next = TimeValueOfText(task[NextRun]);
        // A next run without a date (a damaged cell) is never due and has nothing to catch up.
        if (!next) continue;
        if (due(*next, task)) {
            const std::string status = task[TaskStatus];
            if (status == kStatusOnSchedule) {
                m_bRefreshPending = true;
                AdvanceNextRun();
                ApplyExceptions();
                if (task[RunMode] == "1") task[TaskStatus] = kStatusExpired;
                // An interval that cannot move the next run past this run's minute ("every
                // 0", an unknown unit) would run the task again at the next pass of the same
                // minute: it has run its one time.
                if (!IsEarlier(next, TimeValueOfText(task[NextRun])))
                    task[TaskStatus] = kStatusExpired;
                if (task[EndOn] == "1" &&
                    IsEarlier(TimeValueOfText(task[EndTime]), TimeValueOfText(task[NextRun])))
                    task[TaskStatus] = kStatusExpired;
                m_strLogEvent = "Ran Task";
                if (!HoldForNetwork(now)) RunDueTask();
            } else if (status == kStatusSkipNextRun) {
                AdvanceNextRun();
                ApplyExceptions();
                sortAfter = true;
            } else if (status == kStatusSuspended) {
                AdvanceNextRun();
                sortAfter = true;
            }
            // A late run can leave the next run behind now: it is caught up at once.
            if (task[TaskStatus] != kStatusExpired &&
                IsEarlier(TimeValueOfText(task[NextRun]), TimeValue(now)))
                CatchUpTask(now);
        } else if (*next < now) {
            CatchUpTask(now);
        }
    }
    if (sortAfter) {
        SortTaskTable();
        m_host->FillTaskList();
    }
    // Time the computer slept through, or a clock set forward, is not time the program was
    // busy: the runs due then are passed over as ever.
    const bool awakeThroughout = (m_clock() - startClock) - (m_awakeClock() - startAwake) < 60;
    if (const std::time_t end = CurrentMinute(); end > now && awakeThroughout) {
        BusyMinutes busy{now, end, {}};
        for (int row = 1; row <= m_nTaskCount && row <= kMaxTasks; ++row)
            busy.tasks.push_back(TaskIdentity(m_taskTable[row]));
        m_busyMinutes = std::move(busy);
    }
}

std::string SchedulerEngine::TaskIdentity(const TaskRow& row) {
    // The reserved cells after ExceptText and after Param9 take no part: the window may mark a
    // row there for a moment.
    static constexpr TaskColumn kIdentity[] = {
        TaskTitle, TaskType,   NextRun,     PreviousRun, StartTime, EndTime, RepeatEvery,
        ExceptOn,  RepeatUnit, ExceptCodes, ExceptText,  Param1,    Param2,  Param3,
        Param4,    Param5,     Param6,      Param7,      Param8,    Param9};
    std::string identity;
    for (TaskColumn column : kIdentity) {
        identity += std::to_string(row[column].size());
        identity += ':';
        identity += row[column];
    }
    return identity;
}

// ---- dispatch ----

namespace {
[[noreturn]] void DispatchFault(const std::string& what) {
    std::fprintf(stderr, "Vantrell: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}
}  // namespace

void SchedulerEngine::RegisterRunner(const std::string& type, TaskRunner runner,
                                     bool takesWorkDir) {
    for (const Dispatch& entry : m_runners)
        if (entry.type == type)
            DispatchFault("the task type \"" + type + "\" is given a runner twice");
    if (!runner) DispatchFault("the task type \"" + type + "\" is given no runner");
    m_runners.push_back({type, std::move(runner), takesWorkDir});
}

void SchedulerEngine::ReplaceRunner(const std::string& type, TaskRunner runner) {
    for (Dispatch& entry : m_runners) {
        if (entry.type != type) continue;
        if (!runner) DispatchFault("the task type \"" + type + "\" is given no runner");
        entry.runner = std::move(runner);
        return;
    }
    DispatchFault("the task type \"" + type + "\" has no runner to replace");
}

std::vector<std::string> SchedulerEngine::DispatchOrder() const {
    std::vector<std::string> order;
    for (const Dispatch& entry : m_runners) order.push_back(entry.type);
    return order;
}

void SchedulerEngine::RunDueTask() {
    const int row = m_nCurrentRow;
    // One wake and one wait serve every run of the pass that starts soon after: the screen is
    // awake by then. A run that follows a long one (an upload of minutes) may find it asleep
    // again, and wakes it afresh.
    constexpr std::int64_t kScreenStaysAwakeSeconds = 60;
    if (!m_bPassInProgress) m_wokenAt.reset();  // a run outside a pass wakes for itself
    if (!m_wokenAt || m_awakeClock() - *m_wokenAt > kScreenStaysAwakeSeconds) {
        m_host->WakeComputer();
        m_nWakeDelay = DecimalValue(m_strWakeDelay);
        m_host->WaitWakeDelay(m_nWakeDelay);
        m_wokenAt = m_awakeClock();
    }
    // The host may have handled window events while waiting; the run stays on its row.
    m_nCurrentRow = row;
    const TaskRow task = m_taskTable[row];
    const auto runner = std::find_if(m_runners.begin(), m_runners.end(),
                                     [&](const Dispatch& d) { return d.type == task[TaskType]; });
    if (runner == m_runners.end()) return;  // unknown type: nothing runs, nothing is logged
    // A copy: a runner may replace runners while it runs (a test standing in for a kind).
    const TaskRunner run = runner->runner;
    std::string result = run(task, runner->takesWorkDir ? m_strWorkDir : std::string());
    m_nCurrentRow = row;
    m_strLastResult = std::move(result);
    AddLogLine();
    m_host->FillTaskList();
}

// ---- activity log ----

void SchedulerEngine::AddLogLine() {
    const std::string stamp = LogStampText(CurrentMinute());
    if (m_strLastResult.empty()) m_strLastResult = "None";
    std::string line;
    if (m_strLogEvent == "Ran Task") {
        const TaskRow& task = m_taskTable[m_nCurrentRow];
        line = stamp + "Ran " + task[TaskType] + " Task '" + task[TaskTitle] +
               "' : Error Message: " + m_strLastResult;
    } else if (m_strLogEvent == "Startup") {
        line = stamp + " Vantrell Started";
    } else if (m_strLogEvent == "Shutdown") {
        line = stamp + " Vantrell Shut Down";
    } else if (m_strLogEvent == "Clear Log") {
        line = stamp + " Cleared Log";
    } else if (m_strLogEvent == "Held Task") {
        // Logged right before the late run's own line; m_strLastResult says how long.
        const TaskRow& task = m_taskTable[m_nCurrentRow];
        line = stamp + "Held " + task[TaskType] + " Task '" + task[TaskTitle] +
               "' : " + m_strLastResult;
    } else {
        return;  // no such event: nothing to record
    }
    m_strLogLine = line;
    m_logLines.push_back(std::move(line));
    m_nLogCount = static_cast<int>(m_logLines.size());
    m_host->LogChanged();
}

void SchedulerEngine::ClearLog() {
    m_logLines.clear();
    m_strLogEvent = "Clear Log";
    AddLogLine();
}
