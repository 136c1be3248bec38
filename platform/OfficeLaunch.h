// Starting an office application on a document: the program is started directly (no shell),
// without waiting for it, with the arguments its argument string spells by the Windows
// command-line rules, so that "D" /x M reaches it as the three arguments D, /x and M.
#pragma once

#include <string>

namespace platform {

inline constexpr const char* kOfficeLaunched = "No Error Detected";

// The run's result text: kOfficeLaunched when the program runs, else StartFailureText of the
// reason naming the program ("Error = /opt/office/soffice: No such file or directory" and a
// line feed for a missing one; "Error = : ..." when no program is given).
// A program path, or a document (the argument string's first quoted part), that begins with "~/"
// is taken from the home directory; the argument string itself is not changed.
std::string LaunchOfficeProgram(const std::string& program, const std::string& arguments);

}  // namespace platform
