// Writing a helper run's report line, and reading and parsing it on the program's side.
#include "HelperReport.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

// Line breaks inside the text become spaces, so the only line feed is the one that ends the
// report. Trailing spaces go too: an empty text gives just "ok" or "failed".
std::string HelperReportText(bool ok, std::string_view text) {
    std::string line = ok ? "ok " : "failed ";
    for (char c : text) line += c == '\n' || c == '\r' ? ' ' : c;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Leaves one byte for the line feed, so that the whole line fits the reader's bound.
    if (line.size() > kHelperReportMaxBytes - 1) line.resize(kHelperReportMaxBytes - 1);
    return line + "\n";
}

HelperReport ParseHelperReport(const std::string& received, bool ended) {
    HelperReport report;
    const std::size_t end = received.find('\n');
    // A report is whole at its line end; a cut one counts once the pipe has ended or the
    // bound is reached.
    if (end == std::string::npos && !ended && received.size() < kHelperReportMaxBytes)
        return report;
    // Without a line feed `end` is npos, and the bound alone limits the cut.
    const std::string line = received.substr(0, std::min(end, kHelperReportMaxBytes));
    if (line.starts_with("ok")) {
        report.state = HelperReport::State::Succeeded;
        // The bare "ok" has only 2 characters, and substr(3) on it would throw.
        report.text = line.size() > 3 ? line.substr(3) : std::string();
    } else if (line.starts_with("failed")) {
        report.state = HelperReport::State::Failed;
        report.text = line.size() > 7 ? line.substr(7) : std::string();
    } else {
        report.state = HelperReport::State::EndedWithoutReport;
    }
    return report;
}

// The caller keeps `received` between calls for one run: each call appends to it and parses it
// anew from the start.
HelperReport ReadHelperReport(int fd, std::string& received) {
    char buffer[1024];
    bool ended = false;
    while (received.size() < kHelperReportMaxBytes) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // An empty pipe leaves the report Pending; any other read error counts as the end.
            ended = errno != EAGAIN && errno != EWOULDBLOCK;
            break;
        }
        if (n == 0) {
            ended = true;
            break;
        }
        // With 4000 bytes held and 1024 read, only 96 are appended.
        received.append(buffer,
                        static_cast<std::size_t>(std::min<ssize_t>(
                            n, static_cast<ssize_t>(kHelperReportMaxBytes - received.size()))));
        if (received.find('\n') != std::string::npos) break;
    }
    return ParseHelperReport(received, ended);
}

}  // namespace platform
