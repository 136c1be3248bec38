// Getting and putting a big file (1 GiB; VANTRELL_FTP_BENCH_MIB sets another size) on loopback
// through the FTP task's run, beside the curl command line doing the same against the same
// server in the same run. Reports the time of each, the run's time against curl's (and against
// curl followed by an fsync of its file, which the run's durable replace includes), and peak
// memory: how much the run raised this process's peak, and the peak itself. The two take turns
// at going first, VANTRELL_BENCH_ROUNDS rounds (default 2), and the means are reported.
//
//   build/bench/ftp_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FtpRun.h"
#include "FtpTestServer.h"

namespace fs = std::filesystem;
using namespace ftp_test;

namespace {

long long BenchBytes() {
    const char* mib = std::getenv("VANTRELL_FTP_BENCH_MIB");
    return (mib ? std::atoll(mib) : 1024) * 1024 * 1024;
}

long PeakKiB(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

struct Setup {
    Setup() {
        server = std::make_unique<FtpTestServer>();
        local = MakeTempDir("ftp-bench");
        // Not sparse: the server must read real blocks.
        const int fd =
            ::open((server->anonDir + "/big.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char> block(1 << 20);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 2654435761u >> 24);
        for (long long done = 0; done < BenchBytes(); done += static_cast<long long>(block.size()))
            if (::write(fd, block.data(), block.size()) < 0) break;
        ::close(fd);
        fs::copy_file(server->anonDir + "/big.bin", local + "/source.bin");
    }
    ~Setup() { fs::remove_all(local); }
    std::unique_ptr<FtpTestServer> server;
    std::string local;
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// What the run does after the last byte and curl does not: the file's data to the disk.
double SyncSeconds(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
    return Seconds(std::chrono::steady_clock::now() - start);
}

double RunCurl(std::vector<std::string> args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void Report(benchmark::State& state, double runSeconds, double curlSeconds, long growthKiB,
            double curlSyncSeconds = 0) {
    if (curlSyncSeconds > 0) {
        state.counters["curl_then_fsync_s"] = curlSeconds + curlSyncSeconds;
        state.counters["run_time_vs_curl_then_fsync"] =
            runSeconds / (curlSeconds + curlSyncSeconds);
    }
    const double mib = static_cast<double>(BenchBytes()) / (1 << 20);
    state.counters["run_s"] = runSeconds;
    state.counters["curl_s"] = curlSeconds;
    state.counters["run_MiB_per_s"] = mib / runSeconds;
    state.counters["curl_MiB_per_s"] = mib / curlSeconds;
    state.counters["run_time_vs_curl"] = runSeconds / curlSeconds;
    state.counters["run_peak_growth_KiB"] = static_cast<double>(growthKiB);
    state.counters["process_peak_KiB"] = static_cast<double>(PeakKiB(RUSAGE_SELF));
}

// One transfer through the run, then the same one by curl; `synced` names curl's output file
// when the run's replace includes an fsync that curl's writing does not.
struct Transfer {
    FtpTask task;
    std::vector<std::string> curl;
    std::string synced;
    std::vector<std::string> leftovers;  // removed after each round
};

int Rounds() {
    const char* rounds = std::getenv("VANTRELL_BENCH_ROUNDS");
    const int n = rounds ? std::atoi(rounds) : 2;
    return n > 0 ? n : 2;
}

// The run and curl take turns at going first (the first one's write-back would otherwise slow
// the second down), each after a sync that leaves the disk clean; the means over the rounds
// are reported.
void RunBeside(benchmark::State& state, const Transfer& transfer) {
    for (auto _ : state) {
        double runTotal = 0, curlTotal = 0, syncTotal = 0;
        long growth = 0;
        for (int round = 0; round < Rounds(); ++round) {
            for (int turn = 0; turn < 2; ++turn) {
                ::sync();
                if ((turn == 0) == (round % 2 == 0)) {
                    const long before = PeakKiB(RUSAGE_SELF);
                    const auto start = std::chrono::steady_clock::now();
                    const std::string result = RunFtpTask(transfer.task);
                    runTotal += Seconds(std::chrono::steady_clock::now() - start);
                    growth = std::max(growth, PeakKiB(RUSAGE_SELF) - before);
                    if (result != kFtpSuccess) {
                        state.SkipWithError(("the run failed: " + result).c_str());
                        return;
                    }
                } else {
                    const double curl = RunCurl(transfer.curl);
                    if (curl < 0) {
                        state.SkipWithError("curl failed");
                        return;
                    }
                    curlTotal += curl;
                    syncTotal += transfer.synced.empty() ? 0 : SyncSeconds(transfer.synced);
                }
            }
            for (const std::string& path : transfer.leftovers) fs::remove(path);
        }
        const double run = runTotal / Rounds();
        state.SetIterationTime(run);
        Report(state, run, curlTotal / Rounds(), growth, syncTotal / Rounds());
        state.counters["rounds"] = Rounds();
    }
}

void BM_GetBeside_curl(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.server->Running()) {
        state.SkipWithError("the FTP server did not start");
        return;
    }
    const std::string url = "ftp://127.0.0.1:" + s.server->Port() + "/big.bin";
    RunBeside(state, {{"127.0.0.1", "big.bin", s.local + "/got.bin", s.server->Port(), "0", "1",
                       "false", "", ""},
                      {"curl", "-sS", "-P", "-", "-o", s.local + "/curl.bin", url},
                      s.local + "/curl.bin",
                      {s.local + "/got.bin", s.local + "/curl.bin"}});
}

void BM_PutBeside_curl(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.server->Running()) {
        state.SkipWithError("the FTP server did not start");
        return;
    }
    const std::string url = "ftp://127.0.0.1:" + s.server->Port() + "/curl-put.bin";
    RunBeside(state, {{"127.0.0.1", "put.bin", s.local + "/source.bin", s.server->Port(), "1", "1",
                       "false", "", ""},
                      {"curl", "-sS", "-P", "-", "-T", s.local + "/source.bin", url},
                      {},
                      {s.server->anonDir + "/put.bin", s.server->anonDir + "/curl-put.bin"}});
}

}  // namespace

BENCHMARK(BM_GetBeside_curl)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PutBeside_curl)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    InitFtpLibrary();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
