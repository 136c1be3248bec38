// The helpers' own record: one line per helper run in runs.log in the Programs directory,
// "<date-time> <source>: <outcome>", of which only the newest 1,000 lines are kept. The source
// names the task and its kind ("WWW Task 'Nightly page'", RunsLogSource). Several helper
// processes may append at the same moment; each line arrives whole. Callers never pass a
// password or a message body.
//
// The file is not trusted: it is opened without following a link and used only when it is a
// regular file (a FIFO, a device or a link in its place is refused with the reason), it is made
// 0600 (it holds URLs and servers' replies), and trimming reads a bounded stretch from its end,
// never the whole file, so a file of one endless line costs no more than one of short lines.
// Appending never throws and never fails loudly: the record must not stop the run it describes.
// It may wait up to kRunsLogLockWaitMs for another writer, so the program calls it away from
// its window's thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t kRunsLogMaxLines = 1000;
// A longer outcome is cut (at a character boundary) and ends in "...".
inline constexpr std::size_t kRunsLogMaxLineBytes = 2000;
inline constexpr int kRunsLogLockWaitMs = 5000;

// Appends the line; returns why it was not written (empty when it was).
std::string AppendRunsLog(const std::string& programsDir, std::string_view source,
                          std::string_view outcome);

// "<kind> Task '<title>'", or "<kind> Task" without a title.
std::string RunsLogSource(std::string_view kind, std::string_view title);

}  // namespace platform
