// Appending to runs.log: to a record already at its 1,000 lines (every append trims one), and
// to a file of one gigabyte-long line (sparse, so no disk is used), which the first append
// trims away by reading a bounded stretch of its end. Peak memory is the process's own
// (ru_maxrss), reported as a counter.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "RunsLog.h"

namespace {

std::string TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantrell-runslog-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_AppendToAFullRecord(benchmark::State& state) {
    const std::string dir = TempDir();
    for (int i = 0; i < 1000; ++i)
        platform::AppendRunsLog(
            dir, "WWW Task 'Nightly page'",
            "saved http://example.org/page.html as /home/kim/page.html (HTTP 200, 1234 bytes)");
    for (auto _ : state)
        platform::AppendRunsLog(
            dir, "WWW Task 'Nightly page'",
            "saved http://example.org/page.html as /home/kim/page.html (HTTP 200, 1234 bytes)");
    state.counters["peak_MiB"] = PeakMiB();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AppendToAFullRecord)->Unit(benchmark::kMicrosecond);

void BM_AppendAfterAGigabyteLine(benchmark::State& state) {
    const std::string dir = TempDir();
    const std::string log = dir + "/runs.log";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(log);
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT, 0600);
        if (fd < 0 || ftruncate(fd, off_t(1) << 30) != 0) state.SkipWithError("no sparse file");
        if (fd >= 0) close(fd);
        state.ResumeTiming();
        platform::AppendRunsLog(dir, "Email Task 'Figures'", "mail 'Status' sent");
    }
    state.counters["size_after_bytes"] = static_cast<double>(std::filesystem::file_size(log));
    state.counters["peak_MiB"] = PeakMiB();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AppendAfterAGigabyteLine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
