// A pass of 20 and of 99 tasks due at the same minute, run by the window as the program runs
// them: timer 1 on the wall clock, the wake and the wake delay (0 and 1 s), and each run either
// stubbed or a real basic-archive copy of a small file. The wall clock is moved so that the
// minute comes two seconds after the window is up, not up to a minute later.
//
// Printed per case (the worst of its iterations, in ms after the minute): first_start and
// last_start (when the first and the last run started), spread (last_start - first_start) and
// pass (when the pass was over); the time column is the pass. The goals: 20 tasks with wake
// delay 0 all start within 1 s of their minute, 99 within 2 s; with wake delay 1, within 2 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "DateTime.h"
#include "SchedulerDlg.h"
#include "TaskKinds.h"

namespace {

std::string g_base;

std::int64_t RealMs() { return QDateTime::currentMSecsSinceEpoch(); }

// A store of `tasks` basic-archive copies due at `minute`, with the wake delay given.
void WriteStore(int tasks, std::time_t minute, int wakeDelay) {
    SchedulerEngine engine;
    engine.m_strFormatTag = kFormatTag;
    engine.m_strSuspendAll = "No";
    engine.m_strWakeDelay = std::to_string(wakeDelay);
    for (int i = 1; i <= tasks; ++i) {
        TaskRow row;
        row[TaskTitle] = "Copy " + std::to_string(i);
        row[TaskType] = kTypeBasicArchive;
        row[TaskStatus] = kStatusOnSchedule;
        row[NextRun] = DateTimeTextAt(minute);
        row[PreviousRun] = kNotSet;
        row[StartTime] = row[NextRun];
        row[EndTime] = row[NextRun];
        row[RepeatEvery] = "1";
        row[RepeatUnit] = "Day";
        row[RunMode] = "0";
        row[ExceptOn] = "0";
        row[EndOn] = "0";
        row[ExceptText] = "No Exceptions";
        row[Param1] = "0";  // copy, overwriting
        row[Param2] = g_base + "/source.txt";
        row[Param3] = g_base + "/copies/" + std::to_string(i) + ".txt";
        row[Param4] = "0";
        engine.AppendTaskRow(row);
    }
    engine.SaveStoreFile(g_base + "/Programs/Archive.txt");
}

struct PassTimes {
    std::int64_t firstStart = 0, lastStart = 0, end = 0;  // ms after the minute
};

// One pass of `tasks` due tasks, as the window makes it.
PassTimes TimeOnePass(int tasks, int wakeDelay, bool stubbed) {
    // A wall clock two seconds before a minute.
    const std::int64_t real = RealMs();
    const std::int64_t minuteMs = (real / 60000 + 2) * 60000;
    const std::int64_t offset = minuteMs - 2000 - real;
    const auto wall = [offset] { return RealMs() + offset; };
    WriteStore(tasks, static_cast<std::time_t>(minuteMs / 1000), wakeDelay);

    std::vector<std::int64_t> starts;
    PassTimes times;
    CSchedulerDlg window;
    window.SetClock([wall] { return static_cast<std::time_t>(wall() / 1000); });
    if (stubbed) {
        window.ReplaceRunner(kTypeBasicArchive, [&](const TaskRow&, const std::string&) {
            starts.push_back(wall() - minuteMs);
            return std::string("No Error Detected");
        });
    } else {
        // The kind's own run, started through the window's runner; the start is taken when
        // the runner makes the run's dialog object.
        const auto make = FindTaskKind(kTypeBasicArchive)->makeDialog;
        window.RegisterDialogRunner(kTypeBasicArchive, [&, make] {
            starts.push_back(wall() - minuteMs);
            return make();
        });
    }
    QTimer::singleShot(0, &window, [&] {
        window.SchedulerTimer()->SetWallClock(wall);
        // After the window's own handler: the pass is over.
        QObject::connect(window.SchedulerTimer(), &PassTimer::timeout, &window, [&] {
            if (static_cast<int>(starts.size()) < tasks) return;
            times.end = wall() - minuteMs;
            window.EndDialog(IDOK);
        });
        // Never more than a minute.
        QTimer::singleShot(60000, &window, [&] { window.EndDialog(IDABORT); });
    });
    window.DoModal();
    window.OnDestroy();
    if (static_cast<int>(starts.size()) == tasks) {
        times.firstStart = starts.front();
        times.lastStart = starts.back();
    }
    return times;
}

void BM_DuePass(benchmark::State& state, int tasks, int wakeDelay, bool stubbed) {
    PassTimes worst;
    for (auto _ : state) {
        const PassTimes times = TimeOnePass(tasks, wakeDelay, stubbed);
        if (times.end == 0) {
            state.SkipWithError("the due tasks did not all run");
            return;
        }
        state.SetIterationTime(static_cast<double>(times.end) / 1000.0);
        worst.firstStart = std::max(worst.firstStart, times.firstStart);
        worst.lastStart = std::max(worst.lastStart, times.lastStart);
        worst.end = std::max(worst.end, times.end);
    }
    state.counters["first_start_ms"] = static_cast<double>(worst.firstStart);
    state.counters["last_start_ms"] = static_cast<double>(worst.lastStart);
    state.counters["spread_ms"] = static_cast<double>(worst.lastStart - worst.firstStart);
    state.counters["pass_ms"] = static_cast<double>(worst.end);
}

#define DUE_PASS(tasks, delay, stubbed, name)                  \
    BENCHMARK_CAPTURE(BM_DuePass, name, tasks, delay, stubbed) \
        ->UseManualTime()                                      \
        ->Iterations(3)                                        \
        ->Unit(benchmark::kMillisecond)

DUE_PASS(20, 0, true, 20_stubbed_wake0);
DUE_PASS(20, 1, true, 20_stubbed_wake1);
DUE_PASS(99, 0, true, 99_stubbed_wake0);
DUE_PASS(99, 1, true, 99_stubbed_wake1);
DUE_PASS(20, 0, false, 20_copies_wake0);
DUE_PASS(20, 1, false, 20_copies_wake1);
DUE_PASS(99, 0, false, 99_copies_wake0);
DUE_PASS(99, 1, false, 99_copies_wake1);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char pattern[] = "/tmp/vantrell-pass-bench-XXXXXX";
    g_base = mkdtemp(pattern);
    std::filesystem::create_directories(g_base + "/Programs");
    std::filesystem::create_directories(g_base + "/copies");
    std::ofstream(g_base + "/source.txt") << std::string(1024, 'x');
    setenv("VANTRELL_KEY_FILE", (g_base + "/store.key").c_str(), 1);
    std::filesystem::current_path(g_base + "/Programs");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(g_base);
    return 0;
}
