// Scheduler pass timings: catch-up of 99 tasks that repeat every minute and were last due ten
// years ago (fast and step by step), of 99 monthly and yearly tasks and of 99 tasks every 36
// minutes from the year 1, an ordinary pass, and the sort. New York time, so the catch-up
// crosses twenty clock changes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <random>

#include "DateTime.h"
#include "SchedulerEngine.h"

namespace {

const bool g_zoneSet = [] {
    setenv("TZ", "America/New_York", 1);
    tzset();
    return true;
}();

constexpr const char* kNow = "Mon Mar 22 14:05:00 2027";

std::time_t At(const std::string& text) { return TimeValueOfText(text).value_or(0); }

TaskRow Task(const std::string& nextRun, const std::string& every, const std::string& unit) {
    TaskRow row;
    row.fill(kNoData);
    row[TaskTitle] = "Task";
    row[TaskType] = "Message";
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

// 99 tasks every minute, each last due at a different minute of a day ten years back.
void FillTenYearsBehind(SchedulerEngine& engine, int tasks) {
    const std::time_t tenYearsAgo = At("Sat Mar 22 14:05:00 2017");
    for (int i = 0; i < tasks; ++i)
        engine.AppendTaskRow(Task(DateTimeTextAt(tenYearsAgo + i * 617 * 60), "1", "Minute"));
}

// Times one catch-up pass over the tasks `fill` appends, each iteration on a fresh engine.
void TimeCatchUp(benchmark::State& state, bool fast,
                 const std::function<void(SchedulerEngine&)>& fill) {
    const std::time_t now = At(kNow);
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<SchedulerEngine>();
        engine->SetClock([now] { return now; });
        engine->SetFastCatchUp(fast);
        fill(*engine);
        state.ResumeTiming();
        engine->CheckTasks();
        benchmark::DoNotOptimize(engine->m_taskTable[1][NextRun]);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}

void CatchUpTenYears(benchmark::State& state, bool fast, int tasks) {
    TimeCatchUp(state, fast,
                [tasks](SchedulerEngine& engine) { FillTenYearsBehind(engine, tasks); });
}

// The first pass of a process also samples the zone's offset history over the ten years.
void BM_CatchUp99TasksTenYearsFirstPassOfProcess(benchmark::State& state) {
    CatchUpTenYears(state, true, 99);
}
BENCHMARK(BM_CatchUp99TasksTenYearsFirstPassOfProcess)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_CatchUp99TasksTenYears(benchmark::State& state) { CatchUpTenYears(state, true, 99); }
BENCHMARK(BM_CatchUp99TasksTenYears)->Unit(benchmark::kMillisecond);

// The reference: one step per missed minute, for one task (99 tasks take 99 times as long).
void BM_CatchUp1TaskTenYearsStepByStep(benchmark::State& state) {
    CatchUpTenYears(state, false, 1);
}
BENCHMARK(BM_CatchUp1TaskTenYearsStepByStep)->Iterations(1)->Unit(benchmark::kMillisecond);

// 99 tasks last due in the year 1 (a damaged or hand-made store), caught up to now in one pass.
void CatchUpFromYear1(benchmark::State& state, const char* unit) {
    TimeCatchUp(state, true, [unit](SchedulerEngine& engine) {
        for (int i = 0; i < 99; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "Mon Jan %02d %02d:%02d:00 1", i % 28 + 1, i % 24, i);
            engine.AppendTaskRow(Task(text, "1", unit));
        }
    });
}

void BM_CatchUp99MonthlyTasksFromYear1(benchmark::State& state) {
    CatchUpFromYear1(state, "Month");
}
BENCHMARK(BM_CatchUp99MonthlyTasksFromYear1)->Unit(benchmark::kMillisecond);

void BM_CatchUp99YearlyTasksFromYear1(benchmark::State& state) { CatchUpFromYear1(state, "Year"); }
BENCHMARK(BM_CatchUp99YearlyTasksFromYear1)->Unit(benchmark::kMillisecond);

// 99 tasks every 36 minutes from the year 1 that end at a time, at a text that gives no time
// (a hand-made store), or at a time long past: about 29 million steps each.
void BM_CatchUp99TasksEvery36MinutesFromYear1(benchmark::State& state) {
    static const char* const ends[] = {"Fri Dec 31 23:59:00 2100", "not a date",
                                       "Sat Jan 01 00:00:00 2000"};
    const char* end = ends[state.range(0)];
    state.SetLabel(std::string("end ") + end);
    TimeCatchUp(state, true, [end](SchedulerEngine& engine) {
        for (int i = 0; i < 99; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "Mon Jan %02d %02d:%02d:00 1", i % 28 + 1, i % 24,
                          i % 60);
            TaskRow row = Task(text, "36", "Minute");
            row[ExceptOn] = "0";
            row[EndOn] = "1";
            row[EndTime] = end;
            engine.AppendTaskRow(row);
        }
    });
}
BENCHMARK(BM_CatchUp99TasksEvery36MinutesFromYear1)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);

// A host that neither wakes nor waits.
class QuietHost : public SchedulerHost {
    void WaitWakeDelay(int) override {}
};

// An ordinary timer pass: 99 tasks, one of them due, the table sorted at the start.
void BM_OrdinaryPass99Tasks(benchmark::State& state) {
    const std::time_t now = At(kNow);
    QuietHost host;
    SchedulerEngine engine;
    engine.SetHost(&host);
    engine.SetClock([now] { return now; });
    engine.RegisterRunner("Message", [](const TaskRow&, const std::string&) { return "No Error"; });
    for (int i = 0; i < 99; ++i)
        engine.AppendTaskRow(Task(DateTimeTextAt(now + (i + 1) * 3600), "1", "Hour"));
    for (auto _ : state) {
        state.PauseTiming();
        engine.m_taskTable[1][NextRun] = DateTimeTextAt(now);
        engine.m_taskTable[1][TaskStatus] = kStatusOnSchedule;
        engine.m_bRefreshPending = true;
        engine.m_logLines.clear();
        state.ResumeTiming();
        engine.CheckTasks();
    }
}
BENCHMARK(BM_OrdinaryPass99Tasks)->Unit(benchmark::kMicrosecond);

void BM_SortTaskTable99(benchmark::State& state) {
    const std::time_t now = At(kNow);
    SchedulerEngine engine;
    std::mt19937 rng(7);
    for (int i = 0; i < 99; ++i)
        engine.AppendTaskRow(Task(
            DateTimeTextAt(now + static_cast<std::time_t>(rng() % 1000000) * 60), "1", "Hour"));
    const TaskTable shuffled = engine.m_taskTable;
    for (auto _ : state) {
        state.PauseTiming();
        engine.m_taskTable = shuffled;
        state.ResumeTiming();
        engine.SortTaskTable();
    }
}
BENCHMARK(BM_SortTaskTable99)->Unit(benchmark::kMicrosecond);

}  // namespace
