// Reading the task list's last results from the activity log at start-up: 99 tasks and a log of
// 100,000 and 1,000,000 lines of their runs (every tenth a failure, helpers' failure lines among
// them), read in one go as a start does; and one line more, as each run adds it.
#include <benchmark/benchmark.h>

#include "LastResults.h"
#include "TaskListText.h"

namespace {

TaskTable Tasks() {
    TaskTable table;
    for (int row = 1; row <= 99; ++row) {
        table[row][TaskTitle] = "Task number " + std::to_string(row) + " 'quoted'";
        table[row][TaskType] = row % 2 ? kTypeWww : kTypeFtp;
    }
    return table;
}

ActivityLogLines Log(const TaskTable& table, std::size_t count) {
    std::vector<std::string> lines;
    lines.reserve(count);
    const std::string stamp = "Mon, 03/22/1999, 02:05 PM : ";
    for (std::size_t i = 0; i < count; ++i) {
        const TaskRow& task = table[static_cast<int>(i % 99) + 1];
        if (i % 10 == 9 && task[TaskType] == kTypeWww)
            lines.push_back(stamp + task[TaskType] + " Task '" + task[TaskTitle] +
                            "' failed: HTTP 404 from http://127.0.0.1/page.html");
        else
            lines.push_back(stamp + "Ran " + task[TaskType] + " Task '" + task[TaskTitle] +
                            "' : Error Message: " + (i % 10 == 9 ? "Error = : refused" : "None"));
    }
    return ActivityLogLines(lines);
}

void ReadAtStartUp(benchmark::State& state) {
    const TaskTable table = Tasks();
    const ActivityLogLines log = Log(table, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        LastResults results;
        results.Take(log, table, 99);
        benchmark::DoNotOptimize(results.Find(kTypeFtp, table[2][TaskTitle]));
    }
}
BENCHMARK(ReadAtStartUp)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void ReadOneNewLine(benchmark::State& state) {
    const TaskTable table = Tasks();
    ActivityLogLines log = Log(table, 100'000);
    LastResults results;
    results.Take(log, table, 99);
    const std::string line = "Mon, 03/22/1999, 02:06 PM : Ran FTP Task '" + table[2][TaskTitle] +
                             "' : Error Message: No Error";
    for (auto _ : state) {
        log.push_back(line);
        results.Take(log, table, 99);
    }
}
BENCHMARK(ReadOneNewLine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
