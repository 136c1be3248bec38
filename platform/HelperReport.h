// How a helper run tells the program that started it how the run went. The launcher hands the
// helper the write end of a pipe (descriptor kHelperReportFd, named by the environment variable
// kHelperReportFdVariable); the helper writes one report on it, "ok <text>\n" or
// "failed <text>\n", and closes it. The program reads the other end without blocking:
//   - a report: the run's outcome;
//   - the end of the pipe without one: the helper ended before it could report (killed, or a
//     runtime that does not report);
//   - nothing for too long: the caller's limit decides (the helper hangs).
// A run's report reaches only the program that started that run: no matching of lines by
// title, and two runs of one task never mix.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr const char* kHelperReportFdVariable = "VANTRELL_HELPER_REPORT_FD";
inline constexpr int kHelperReportFd = 4;
// Bytes of a report the program reads; the rest is dropped.
inline constexpr std::size_t kHelperReportMaxBytes = 4096;

// The report line for an outcome (one line, at most kHelperReportMaxBytes).
std::string HelperReportText(bool ok, std::string_view text);

// What the program knows of one run.
struct HelperReport {
    enum class State { Pending, Succeeded, Failed, EndedWithoutReport };
    State state = State::Pending;
    std::string text;  // the helper's outcome text; empty unless Succeeded or Failed
};

// Reads what has arrived on the read end of a report pipe (a non-blocking descriptor) into
// `received` and gives the report as far as it is known. Never blocks.
HelperReport ReadHelperReport(int fd, std::string& received);
// The report a complete text gives (`ended`: the pipe has ended).
HelperReport ParseHelperReport(const std::string& received, bool ended);

}  // namespace platform
