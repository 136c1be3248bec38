// Save and load of a full store: 99 tasks and 100,000 activity-log lines; and the memory of big
// stores: a 97 MB one of a million lines loaded and saved, and a 100 MB damaged one of a hundred
// million empty lines loaded. Those print the file's size and the growth of the process's peak
// resident memory while they ran (the first in the process to reach its peak shows it; run them
// with --benchmark_filter one at a time for clean figures).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A store of no tasks whose log holds `lines` copies of `line`, written by hand.
std::string WriteBigStore(const std::string& name, std::size_t lines, const std::string& line) {
    SchedulerEngine engine;
    engine.m_strFormatTag = kFormatTag;
    engine.m_strSuspendAll = "No";
    engine.m_strWakeDelay = "1";
    std::string path = BenchDir() + "/" + name;
    engine.SaveStoreFile(path);
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The empty log's count ("0") and the ten bytes of the values after it.
    const std::size_t tail = 10;
    std::string head = bytes.substr(0, bytes.size() - tail - 2);
    AppendStoreString(head, std::to_string(lines));
    std::ofstream out(path, std::ios::binary);
    out << head;
    std::string one;
    AppendStoreString(one, line);
    std::string block;
    for (int i = 0; i < 4096; ++i) block += one;
    for (std::size_t i = 0; i < lines / 4096; ++i) out << block;
    for (std::size_t i = 0; i < lines % 4096; ++i) out << one;
    out << bytes.substr(bytes.size() - tail);
    return path;
}

void ReportMemory(benchmark::State& state, const std::string& path, long peakBefore) {
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["peak_rss_growth_MB"] =
        static_cast<double>(PeakResidentKiB() - peakBefore) / 1e3;
}

void BM_LoadAndSaveMillionLineStore(benchmark::State& state) {
    const std::string path = WriteBigStore("million.txt", 1000000,
                                           "Mon, 03/22/1999, 02:05 PM : Ran FTP Task 'Nightly "
                                           "upload' : Error Message: No Error 01234567890");
    const long before = PeakResidentKiB();
    for (auto _ : state) {
        SchedulerEngine engine;
        if (engine.LoadStoreFile(path).outcome != StoreOutcome::Loaded)
            state.SkipWithError("load failed");
        if (!engine.SaveStoreFile(BenchDir() + "/million-saved.txt").ok)
            state.SkipWithError("save failed");
    }
    ReportMemory(state, path, before);
}
BENCHMARK(BM_LoadAndSaveMillionLineStore)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadHundredMillionEmptyLines(benchmark::State& state) {
    const std::string path = WriteBigStore("empty-lines.txt", 100000000, "");
    const long before = PeakResidentKiB();
    for (auto _ : state) {
        SchedulerEngine engine;
        if (engine.LoadStoreFile(path).outcome != StoreOutcome::Loaded)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(engine.m_logLines.size());
    }
    ReportMemory(state, path, before);
}
BENCHMARK(BM_LoadHundredMillionEmptyLines)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
