// A web download of a big file (1 GiB; VANTRELL_DOWNLOAD_BENCH_MIB sets another size) from a
// loopback HTTP server (python's http.server), by the helper program as a scheduled run starts
// it, beside the curl command line fetching the same URL. Both write durably: the helper's
// download ends with an fsync and a rename, curl's file is fsynced after it. The two alternate
// which goes first, and the disk is synced before each, so neither pays for the other's
// write-back. Reports each one's mean time over the rounds (VANTRELL_BENCH_ROUNDS, default 2)
// and their ratio.
//
//   build/bench/download_bench
//   strace -f -c -e trace=read,recvfrom build/app/vantrell-helper -cp DIR www DIR/www.txt
//   (the read calls of one download; the bench prints the www.txt it uses)
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

long long BenchBytes() {
    const char* mib = std::getenv("VANTRELL_DOWNLOAD_BENCH_MIB");
    return (mib ? std::atoll(mib) : 1024) * 1024 * 1024;
}

int Rounds() {
    const char* rounds = std::getenv("VANTRELL_BENCH_ROUNDS");
    const int n = rounds ? std::atoi(rounds) : 2;
    return n > 0 ? n : 2;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

pid_t Spawn(std::vector<std::string> args, const char* output = nullptr) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output)
        posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs a program to its end; its time in seconds, or -1 when it failed.
double Timed(std::vector<std::string> args) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Spawn(std::move(args));
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    const bool named = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                       ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0;
    ::close(s);
    return named ? ntohs(a.sin_port) : 0;
}

bool Accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

struct Setup {
    Setup() {
        std::string pattern =
            (fs::temp_directory_path() / "vantrell-download-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data()) ? pattern : std::string();
        fs::create_directories(dir + "/site");
        fs::create_directories(dir + "/Programs");
        // Not sparse: the server must read real blocks.
        const int fd = ::open((dir + "/site/big.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char> block(1 << 20);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 2654435761u >> 24);
        for (long long done = 0; done < BenchBytes(); done += static_cast<long long>(block.size()))
            if (::write(fd, block.data(), block.size()) < 0) break;
        ::close(fd);
        port = FreePort();
        server = Spawn({"/usr/bin/python3", "-m", "http.server", "--bind", "127.0.0.1",
                        "--directory", dir + "/site", std::to_string(port)},
                       "/dev/null");
        for (int i = 0; i < 400 && !Accepts(port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        url = "http://127.0.0.1:" + std::to_string(port) + "/big.bin";
        std::ofstream(dir + "/Programs/www.txt", std::ios::binary)
            << url << "\r\n"
            << dir << "/got.bin\r\nfalse\r\nfalse\r\n\r\n";
        std::printf("www.txt: %s/Programs/www.txt\n", dir.c_str());
    }
    ~Setup() {
        if (server > 0) {
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
        }
        fs::remove_all(dir);
    }
    bool Ready() const { return server > 0 && Accepts(port); }
    std::string dir, url;
    int port = 0;
    pid_t server = -1;
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

double FsyncSeconds(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
    return Seconds(std::chrono::steady_clock::now() - start);
}

void BM_DownloadBeside_curl(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.Ready()) {
        state.SkipWithError("the HTTP server did not start");
        return;
    }
    const std::string got = s.dir + "/got.bin", curled = s.dir + "/curl.bin";
    auto helper = [&] {
        return Timed(
            {VANTRELL_HELPER, "-cp", s.dir + "/Programs", "www", s.dir + "/Programs/www.txt"});
    };
    auto curl = [&] {
        const double fetch = Timed({"curl", "-sS", "-o", curled, s.url});
        return fetch < 0 ? fetch : fetch + FsyncSeconds(curled);
    };
    for (auto _ : state) {
        double helperTotal = 0, curlTotal = 0;
        for (int round = 0; round < Rounds(); ++round) {
            double h = 0, c = 0;
            // Each starts with a clean disk, and each goes first every other round.
            for (int turn = 0; turn < 2; ++turn) {
                ::sync();
                if ((turn == 0) == (round % 2 == 0))
                    h = helper();
                else
                    c = curl();
            }
            if (h < 0 || c < 0) {
                state.SkipWithError(h < 0 ? "the helper's download failed" : "curl failed");
                return;
            }
            helperTotal += h;
            curlTotal += c;
            fs::remove(got);
            fs::remove(curled);
        }
        const double helperMean = helperTotal / Rounds(), curlMean = curlTotal / Rounds();
        state.SetIterationTime(helperMean);
        const double mib = static_cast<double>(BenchBytes()) / (1 << 20);
        state.counters["helper_s"] = helperMean;
        state.counters["curl_then_fsync_s"] = curlMean;
        state.counters["helper_MiB_per_s"] = mib / helperMean;
        state.counters["helper_time_vs_curl"] = helperMean / curlMean;
        state.counters["rounds"] = Rounds();
    }
}

}  // namespace

BENCHMARK(BM_DownloadBeside_curl)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
