// The helpers' own record: one line per helper run in runs.log in the Programs directory,
// "<date-time> <source>: <outcome>", of which only the newest 1,000 lines are kept. Several
// helper processes may append at the same moment; each line arrives whole. Callers never pass a
// password or a message body. Appending never throws and never fails loudly: the record must
// not stop the run it describes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t kRunsLogMaxLines = 1000;

void AppendRunsLog(const std::string& programsDir, std::string_view source,
                   std::string_view outcome);

}  // namespace platform
