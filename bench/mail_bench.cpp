// One e-mail with a big attachment (50 MB; VANTRELL_MAIL_BENCH_MIB sets another size) to a local
// aiosmtpd, sent by the MMail sender and by the curl command line uploading a message of the same
// size and shape, round after round with the order alternating. Reports the CPU time (user plus
// system) of each, measured on its own process, and the sender's CPU against curl's.
//
//   build/bench/mail_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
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

#include "HelperParams.h"
#include "MailSend.h"

namespace fs = std::filesystem;

namespace {

// The value counts units of 1,000,000 bytes, so the default of 50 gives 50,000,000 bytes. Text
// that doesn't start with a number counts as 0 and leaves the attachment empty.
long long BenchBytes() {
    const char* mib = std::getenv("VANTRELL_MAIL_BENCH_MIB");
    return (mib ? std::atoll(mib) : 50) * 1000 * 1000;
}

// At least 1 even for zero, negative or non-numeric text, because the averages divide by it.
int Rounds() {
    const char* rounds = std::getenv("VANTRELL_MAIL_BENCH_ROUNDS");
    return rounds ? std::max(1, std::atoi(rounds)) : 4;
}

// Seconds and microseconds are summed apart: 1 s + 700,000 us of user time and 600,000 us of
// system time give 1 + 1.3 = 2.3.
double CpuSeconds(const rusage& usage) {
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Waits for the child; its CPU seconds, or -1 when it failed.
double Reap(pid_t pid) {
    int status = 0;
    rusage usage{};
    // wait4 hands back the usage of this one child, where getrusage(RUSAGE_CHILDREN) would add up
    // all the children waited for so far.
    if (::wait4(pid, &status, 0, &usage) != pid) return -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? CpuSeconds(usage) : -1;
}

// Starts a program without waiting for it and returns its pid, or -1. The caller has to reap it.
pid_t Spawn(std::vector<std::string> args, const std::string& output = "/dev/null") {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // The pointers lead into the strings of args, which is taken by value so that they are
    // writable and outlive the spawn call.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    // The actions run in the order they were added, so stdout is already the output file when
    // stderr is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // A failure comes back as an error number and may leave pid unspecified, hence the reset to
    // -1.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

struct Setup {
    Setup() {
        std::string pattern = (fs::temp_directory_path() / "vantrell-mail-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data()) ? pattern : "";
        attachment = dir + "/figures.bin";
        std::ofstream out(attachment, std::ios::binary);
        std::vector<char> block(1 << 20);
        // Whole blocks of 1,048,576 bytes, the last one cut to fit: 50,000,000 bytes take 47 full
        // blocks and one of 716,928.
        for (long long done = 0; done < BenchBytes();
             done += static_cast<long long>(block.size())) {
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] =
                    static_cast<char>((done + static_cast<long long>(i)) * 2654435761u >> 24);
            out.write(block.data(),
                      std::streamsize(std::min<long long>(static_cast<long long>(block.size()),
                                                          BenchBytes() - done)));
        }
        // Closed here so that the script, a separate process, reads the whole file.
        out.close();
        // The message curl uploads: the same text, subject and attachment, as Python's e-mail
        // package lays it out (base64 in lines of 76, CR LF line ends).
        const std::string script =
            "import sys, email.message, email.policy\n"
            "m = email.message.EmailMessage(policy=email.policy.SMTP)\n"
            "m['From'] = 'bench@example.org'\nm['To'] = 'anna@example.org'\n"
            "m['Subject'] = 'Monthly figures'\nm.set_content('The figures are attached.\\n')\n"
            "m.add_attachment(open(sys.argv[1], 'rb').read(), maintype='application',"
            " subtype='octet-stream', filename='figures.bin')\n"
            "open(sys.argv[2], 'wb').write(m.as_bytes())\n";
        std::ofstream(dir + "/make.py") << script;
        const pid_t make =
            Spawn({"/usr/bin/python3", dir + "/make.py", attachment, dir + "/message.eml"});
        // The pid is checked first because wait4 with -1 would wait for any child.
        ok = make > 0 && Reap(make) >= 0;
        const std::string portFile = dir + "/smtp.port";
        server = Spawn({"/usr/bin/python3", VANTRELL_MAIL_SERVER_SCRIPT, "smtp", portFile,
                        dir + "/maildir", "--unlimited"},
                       dir + "/smtp.log");
        // Waits at most 400 x 25 ms = 10 s for the server to write its port. If the file never
        // comes, port stays 0 and ok turns false.
        for (int i = 0; i < 400 && !fs::exists(portFile); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream(portFile) >> port;
        ok = ok && port > 0;
    }
    ~Setup() {
        // Without this check a failed spawn would signal pid -1, which means every process we may
        // signal. The server is reaped before its directory is removed.
        if (server > 0) {
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
        }
        fs::remove_all(dir);
    }
    // Empties the mailbox between sends: the server's disk is not what is measured.
    void EmptyMailbox() {
        std::error_code ignored;
        // With the error code given, a missing directory yields an empty loop instead of an
        // exception.
        for (const auto& entry : fs::directory_iterator(dir + "/maildir/new", ignored))
            fs::remove(entry.path(), ignored);
    }
    std::string dir, attachment;
    pid_t server = -1;
    int port = 0;
    bool ok = false;
};

double SendWithVantrell(const Setup& s) {
    helper::EmailParams e;
    e.server = "127.0.0.1";
    e.port = std::to_string(s.port);
    e.subject = "Monthly figures";
    e.from = "bench@example.org";
    e.recipients = {{helper::RecipientRole::To, "anna@example.org"}};
    e.attachments = {s.attachment};
    e.message = "The figures are attached.\n";
    // The child leaves through _exit, so it doesn't run the destructor of the static Setup, which
    // would stop the server and delete the files the parent still needs.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const helper::TransferOutcome out = helper::SendMail(e);
        if (!out.ok) std::fprintf(stderr, "%s\n", out.text.c_str());
        ::_exit(out.ok ? 0 : 1);
    }
    return pid > 0 ? Reap(pid) : -1;
}

double SendWithCurl(const Setup& s) {
    const pid_t pid = Spawn({"curl", "-sS", "smtp://127.0.0.1:" + std::to_string(s.port) + "/bench",
                             "--mail-from", "bench@example.org", "--mail-rcpt", "anna@example.org",
                             "-T", s.dir + "/message.eml"});
    return pid > 0 ? Reap(pid) : -1;
}

void BM_MailBeside_curl(benchmark::State& state) {
    // Static, so the files and the server are made once, outside the timed loop, and last until
    // the process exits.
    static Setup s;
    if (!s.ok) {
        state.SkipWithError("the message or the SMTP server could not be set up");
        return;
    }
    for (auto _ : state) {
        double vantrell = 0, curl = 0;
        for (int round = 0; round < Rounds(); ++round) {
            // Alternate who goes first, so neither always pays for a cold start.
            for (int turn = 0; turn < 2; ++turn) {
                // Round 0 runs the sender and then curl, round 1 the reverse, so each is run once
                // a round.
                const bool ours = (round + turn) % 2 == 0;
                const double cpu = ours ? SendWithVantrell(s) : SendWithCurl(s);
                s.EmptyMailbox();
                if (cpu < 0) {
                    state.SkipWithError(ours ? "the sender failed" : "curl failed");
                    return;
                }
                (ours ? vantrell : curl) += cpu;
            }
        }
        // The reported time is the mean CPU time of one send, not the elapsed time.
        state.SetIterationTime(vantrell / Rounds());
        state.counters["vantrell_cpu_s"] = vantrell / Rounds();
        state.counters["curl_cpu_s"] = curl / Rounds();
        // Below 1 means the sender used less CPU than curl.
        state.counters["cpu_vs_curl"] = vantrell / curl;
        // Larger than the attachment, since base64 turns 57 bytes into a line of 78: 50 MB become
        // about 68.4 MB.
        state.counters["message_MB"] = double(fs::file_size(s.dir + "/message.eml")) / 1e6;
    }
}

}  // namespace

// One iteration is enough, as the body repeats and averages the sends itself.
BENCHMARK(BM_MailBeside_curl)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
