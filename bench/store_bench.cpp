// Save and load of a full store: 99 tasks and 100,000 activity-log lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "SchedulerEngine.h"

namespace {

std::string BenchDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/vantrell-bench-XXXXXX";
        std::string made = mkdtemp(pattern);
        setenv("VANTRELL_KEY_FILE", (made + "/store.key").c_str(), 1);
        return made;
    }();
    return dir;
}

void FillFullStore(SchedulerEngine& engine) {
    engine.m_strFormatTag = kFormatTag;
    engine.m_strSuspendAll = "No";
    engine.m_strWakeDelay = "1";
    for (int i = 1; i <= kMaxTasks; ++i) {
        TaskRow row;
        row[TaskTitle] = "Nightly upload " + std::to_string(i);
        row[TaskType] = i % 3 == 0 ? kTypeFtp : kTypeBasicArchive;
        row[TaskStatus] = kStatusOnSchedule;
        row[NextRun] = "Mon Mar 22 14:05:00 1999";
        row[PreviousRun] = kNotSet;
        row[Param8] = "password" + std::to_string(i);
        engine.AppendTaskRow(row);
    }
    for (int i = 0; i < 100000; ++i) {
        engine.m_logLines.push_back("Mon, 03/22/1999, 02:05 PM : Ran FTP Task 'Nightly upload " +
                                    std::to_string(i % 99) + "' : Error Message: No Error");
    }
}

void BM_SaveStore(benchmark::State& state) {
    SchedulerEngine engine;
    FillFullStore(engine);
    const std::string path = BenchDir() + "/Archive.txt";
    for (auto _ : state) {
        if (!engine.SaveStoreFile(path).ok) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveStore)->Unit(benchmark::kMillisecond);

void BM_LoadStore(benchmark::State& state) {
    const std::string path = BenchDir() + "/Archive.txt";
    {
        SchedulerEngine engine;
        FillFullStore(engine);
        engine.SaveStoreFile(path);
    }
    for (auto _ : state) {
        SchedulerEngine engine;
        if (engine.LoadStoreFile(path).outcome != StoreOutcome::Loaded)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(engine.m_logLines.size());
    }
}
BENCHMARK(BM_LoadStore)->Unit(benchmark::kMillisecond);

}  // namespace
