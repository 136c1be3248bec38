#include "RunsLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

namespace platform {

namespace {

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[65536];
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// One line of the record: a line break inside the outcome (an error text ends with one) would
// start a line of its own.
std::string OneLine(std::string_view text) {
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

void AppendRunsLog(const std::string& programsDir, std::string_view source,
                   std::string_view outcome) {
    try {
        const std::string path = programsDir + "/runs.log";
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return;
        // The lock keeps helpers that finish together from interleaving or cutting each
        // other's lines.
        while (flock(fd, LOCK_EX) < 0 && errno == EINTR) {
        }
        std::string text = ReadAll(fd);
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += Now() + " " + OneLine(source) + ": " + OneLine(outcome) + "\n";

        std::size_t lines = 0;
        for (char c : text) lines += c == '\n';
        if (lines > kRunsLogMaxLines) {
            std::size_t start = 0;
            for (std::size_t drop = lines - kRunsLogMaxLines; drop > 0; --drop)
                start = text.find('\n', start) + 1;
            text.erase(0, start);
        }
        if (lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, text))
            (void)ftruncate(fd, static_cast<off_t>(text.size()));
        close(fd);  // also releases the lock
    } catch (...) {
    }
}

}  // namespace platform
