// The program's cost at rest: the real Vantrell started with a full store of 99 tasks (none due
// for years) on an X server of its own, left alone for a while, and measured from /proc: CPU time
// (the run time of all its threads) and wake-ups (voluntary and involuntary context switches
// of all its threads), both scaled to one hour. Two states of the window: hidden in a tray
// (started with --hidden, a trayer tray host running), and shown. (Minimised is not measured:
// Xvfb has no window manager to iconify a window.)
//
// Needs Xvfb and trayer. VANTRELL_IDLE_BENCH_SECONDS sets the measured time (60 by default);
// VANTRELL_IDLE_BENCH_SETTLE the seconds the program runs before it (35 by default, past the
// first timer pass: that pass re-sorts and refills the list once after start-up, a few
// milliseconds that a one-minute sample would count sixty times over an hour; set 7 to see it).
// VANTRELL_IDLE_BENCH_PROGRAM runs another build of the program instead of this tree's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SchedulerEngine.h"

namespace {

namespace fs = std::filesystem;

std::string g_base;
std::string g_display;
pid_t g_xvfb = -1;

int SecondsFrom(const char* variable, int otherwise) {
    const char* text = std::getenv(variable);
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : otherwise;
}

void WriteFullStore(const std::string& path) {
    SchedulerEngine engine;
    engine.m_strFormatTag = kFormatTag;
    engine.m_strSuspendAll = "No";
    engine.m_strWakeDelay = "1";
    for (int i = 1; i <= kMaxTasks; ++i) {
        TaskRow row;
        row[TaskTitle] = "Backup " + std::to_string(i);
        row[TaskType] = kTypeBasicArchive;
        row[TaskStatus] = kStatusOnSchedule;
        row[NextRun] = "Mon Mar 22 14:05:00 2100";
        row[PreviousRun] = kNotSet;
        row[RepeatEvery] = "1";
        row[RepeatUnit] = "Day";
        row[RunMode] = "0";
        row[ExceptOn] = "0";
        row[EndOn] = "0";
        row[ExceptText] = "No Exceptions";
        engine.AppendTaskRow(row);
    }
    for (int i = 0; i < 1000; ++i)
        engine.m_logLines.push_back(
            "Mon, 03/22/1999, 02:05 PM : Ran Basic Archive Task 'Backup "
            "1' : Error Message: No Error Detected");
    engine.SaveStoreFile(path);
}

// Starts argv with the bench's display and files; stdout and stderr go to log.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& dir, const std::string& log) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setenv("DISPLAY", g_display.c_str(), 1);
    setenv("HOME", (g_base + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_base + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (g_base + "/run").c_str(), 1);
    setenv("VANTRELL_KEY_FILE", (g_base + "/store.key").c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

void Stop(pid_t pid, int sig = SIGTERM) {
    if (pid <= 0) return;
    kill(pid, sig);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

struct Cost {
    double cpuSeconds = 0;
    long long switches = 0;
};

// CPU time and context switches of every thread the process has now. The CPU time is each
// thread's run time in nanoseconds (schedstat), as utime + stime of /proc/PID/stat count whole
// clock ticks of 10 ms, too coarse for a minute of an idle program.
Cost CostOf(pid_t pid) {
    Cost cost;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream schedstat(task.path() / "schedstat");
        long long runNs = 0;
        if (schedstat >> runNs) cost.cpuSeconds += static_cast<double>(runNs) / 1e9;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("voluntary_ctxt_switches:") ||
                line.starts_with("nonvoluntary_ctxt_switches:"))
                cost.switches += std::stoll(line.substr(line.find(':') + 1));
        }
    }
    return cost;
}

enum WindowState { kHidden = 0, kShown = 1 };

void BM_IdleWithNinetyNineTasks(benchmark::State& state) {
    const auto mode = static_cast<WindowState>(state.range(0));
    const std::string programs = g_base + "/Vantrell/Programs";
    fs::remove_all(g_base + "/Vantrell");
    fs::create_directories(programs);
    WriteFullStore(programs + "/Archive.txt");
    pid_t tray = -1;
    if (mode == kHidden) {
        tray = Spawn({"trayer", "--edge", "top", "--align", "left", "--SetDockType", "true"},
                     g_base, g_base + "/trayer.log");
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    const char* program = std::getenv("VANTRELL_IDLE_BENCH_PROGRAM");
    std::vector<std::string> argv = {program && *program ? program : VANTRELL_PROGRAM};
    if (mode == kHidden) argv.push_back("--hidden");
    const pid_t app = Spawn(argv, programs, g_base + "/app.log");
    std::this_thread::sleep_for(
        std::chrono::seconds(SecondsFrom("VANTRELL_IDLE_BENCH_SETTLE", 35)));

    const int seconds = SecondsFrom("VANTRELL_IDLE_BENCH_SECONDS", 60);
    Cost before, after;
    for (auto _ : state) {
        before = CostOf(app);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        after = CostOf(app);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const bool running = waitpid(app, nullptr, WNOHANG) == 0;
    Stop(app);
    Stop(tray);
    if (!running) {
        state.SkipWithError("the program ended during the measurement (see app.log)");
        return;
    }
    const double perHour = 3600.0 / seconds;
    state.counters["cpu_s_per_hour"] = (after.cpuSeconds - before.cpuSeconds) * perHour;
    state.counters["wakeups_per_hour"] =
        static_cast<double>(after.switches - before.switches) * perHour;
}
BENCHMARK(BM_IdleWithNinetyNineTasks)
    ->ArgName("hidden0_shown1")
    ->Arg(kHidden)
    ->Arg(kShown)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

bool StartXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    g_xvfb = fork();
    if (g_xvfb == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char text[32] = {};
    const ssize_t n = read(fds[0], text, sizeof text - 1);
    close(fds[0]);
    if (n <= 0) return false;
    g_display = ":" + std::string(text, static_cast<std::size_t>(n));
    while (!g_display.empty() && (g_display.back() == '\n' || g_display.back() == ' '))
        g_display.pop_back();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string pattern = (fs::temp_directory_path() / "vantrell-idle-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "idle_bench: no temporary directory\n");
        return 1;
    }
    g_base = pattern;
    for (const char* dir : {"/home", "/config", "/run"}) fs::create_directories(g_base + dir);
    fs::permissions(g_base + "/run", fs::perms::owner_all);
    if (!StartXvfb()) {
        std::fprintf(stderr, "idle_bench: Xvfb did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Stop(g_xvfb);
    fs::remove_all(g_base);
    return 0;
}
