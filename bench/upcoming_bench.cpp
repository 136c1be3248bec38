// What the schedule dialog's preview and Options > Upcoming runs cost: the next five runs of one
// schedule (made at every change of a field), and the week of runs of 99 tasks repeating every
// minute (each cut at 200 runs, as the dialog lists them) or every hour. New York time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

#include "DateTime.h"
#include "UpcomingRuns.h"

namespace {

const bool g_zoneSet = [] {
    setenv("TZ", "America/New_York", 1);
    tzset();
    return true;
}();

std::time_t At(const std::string& text) { return TimeValueOfText(text).value_or(0); }

TaskRow Task(const std::string& nextRun, const std::string& every, const std::string& unit) {
    TaskRow row;
    row.fill(kNoData);
    row[TaskTitle] = "Task";
    row[TaskType] = kTypeFtp;
    row[TaskStatus] = kStatusOnSchedule;
    row[NextRun] = nextRun;
    row[PreviousRun] = kNotSet;
    row[RepeatEvery] = every;
    row[RunMode] = "0";
    row[ExceptOn] = "1";
    row[ExceptCodes] = "1";
    row[EndOn] = "0";
    row[RepeatUnit] = unit;
    return row;
}

void BM_PreviewOfAMonthlySchedule(benchmark::State& state) {
    const TaskRow row = Task("Sun Jan 31 09:00:00 2027", "1", "Month");
    const std::time_t now = At("Mon Jan 25 12:00:00 2027");
    for (auto _ : state)
        benchmark::DoNotOptimize(UpcomingRuns(row, now, now + 6L * 366 * 86400, 5,
                                              DayStepRule::ElapsedTime,
                                              FirstStatus::FromExceptions));
}
BENCHMARK(BM_PreviewOfAMonthlySchedule)->Unit(benchmark::kMicrosecond);

void BM_WeekOf99Tasks(benchmark::State& state) {
    const std::string unit = state.range(0) == 0 ? "Minute" : "Hour";
    const TaskRow row = Task("Mon Mar 22 14:06:00 2027", "1", unit);
    const std::time_t now = At("Mon Mar 22 14:05:00 2027");
    for (auto _ : state)
        for (int task = 0; task < 99; ++task)
            benchmark::DoNotOptimize(
                UpcomingRuns(row, now, now + 7L * 86400, 200, DayStepRule::ElapsedTime));
    state.SetLabel(unit);
}
BENCHMARK(BM_WeekOf99Tasks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
