// Loads and saves of big stores under a limit of the address space, each in a child process of
// its own: a damaged store of a hundred million empty log lines within three times its size,
// and the save of a million-line log within a little more than what the log already holds.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "SchedulerEngine.h"
#include "StoreTestSupport.h"

namespace {

// The address space this process has mapped now.
std::size_t MappedBytes() {
    unsigned long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Runs `body` in a child; its exit code (0 for success), or -signal when a signal ended it.
int InChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

void LimitAddressSpace(std::size_t bytes) {
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
}

class StoreMemory : public TempDirTest {};

TEST_F(StoreMemory, AStoreOfEmptyLinesCostsAtMostThreeTimesItsSize) {
    constexpr std::size_t kLines = 100u * 1000 * 1000;  // a byte each: a file of zero bytes
    HandStore hand;
    hand.logCount = std::to_string(kLines);
    const std::string whole = hand.Bytes();
    const std::size_t logAt = whole.size() - 10;  // the remembered values and the wake delay
    {
        std::string bytes = whole.substr(0, logAt);
        bytes.append(kLines, '\0');
        WriteAll(Path("complete.txt"), bytes + whole.substr(logAt));
        bytes.resize(bytes.size() - 10);  // ten lines short, and the rest missing
        WriteAll(Path("cut.txt"), bytes);
    }
    struct Case {
        const char* file;
        StoreOutcome outcome;
        std::size_t lines;
    };
    for (const Case& c : {Case{"complete.txt", StoreOutcome::Loaded, kLines},
                          Case{"cut.txt", StoreOutcome::Damaged, kLines - 10}}) {
        SCOPED_TRACE(c.file);
        const std::size_t size = std::filesystem::file_size(Path(c.file));
        const int code = InChild([&] {
            LimitAddressSpace(MappedBytes() + 3 * size);
            SchedulerEngine engine;
            if (engine.LoadStoreFile(Path(c.file), true).outcome != c.outcome) return 2;
            if (engine.m_logLines.size() != c.lines || engine.m_logLines.back() != "") {
                std::fprintf(stderr, "%zu lines\n", engine.m_logLines.size());
                return 3;
            }
            engine.m_strLogEvent = "Startup";
            engine.AddLogLine();
            if (!engine.SaveStoreFile(Path("saved.txt")).ok) return 4;
            return 0;
        });
        EXPECT_EQ(code, 0);
        SchedulerEngine saved;
        ASSERT_EQ(saved.LoadStoreFile(Path("saved.txt")).outcome, StoreOutcome::Loaded);
        EXPECT_EQ(saved.m_logLines.size(), c.lines + 1);
        EXPECT_TRUE(saved.m_logLines.back().ends_with(" Vantrell Started"));
    }
}

TEST_F(StoreMemory, ASaveOfAMillionLinesNeedsLittleBeyondTheLog) {
    HandStore hand;
    constexpr int kLines = 1000 * 1000;
    hand.logCount = std::to_string(kLines);
    std::string bytes = hand.Bytes();
    const std::size_t logAt = bytes.size() - 10;  // before the remembered values
    std::string lines;
    for (int i = 0; i < kLines; ++i) {
        char line[128];
        const int n = std::snprintf(line, sizeof line,
                                    "Mon, 03/22/1999, 02:05 PM : Ran FTP Task 'Nightly upload' "
                                    ": Error Message: No Error %012d",
                                    i);
        lines += static_cast<char>(n);
        lines.append(line, static_cast<std::size_t>(n));
    }
    bytes.insert(logAt, lines);
    lines.clear();
    WriteAll(Path("Archive.txt"), bytes);
    const int code = InChild([&] {
        SchedulerEngine engine;
        if (engine.LoadStoreFile(Path("Archive.txt")).outcome != StoreOutcome::Loaded) return 2;
        // The log is in memory: the save may take 16 MiB on top, a sixth of the file.
        LimitAddressSpace(MappedBytes() + (16u << 20));
        const StoreSaveResult saved = engine.SaveStoreFile(Path("Saved.txt"));
        if (!saved.ok) {
            std::fprintf(stderr, "%s\n", saved.message.c_str());
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadAll(Path("Saved.txt")), bytes);
}

}  // namespace
