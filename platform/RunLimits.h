// How a network run is stopped before its end: the process's one request to give up the run
// under way (a termination signal or the window's close sets it, from a signal handler too; the
// transfers' progress callbacks look at it, so that a run in progress ends within about a
// second), and the words for an overall time limit.
#pragma once

#include <string>

namespace platform {

// The result text of a run given up this way.
inline constexpr const char* kCancelledAtShutdown = "cancelled at shutdown";

// Async-signal-safe. Once set it stays set: the process is on its way out.
void RequestRunCancel();
bool RunCancelRequested();

// A limit as the user reads it: "2 hours", "5 minutes", "90 seconds".
std::string DurationText(long seconds);

// Tests only: forgets the request, so that a later case in the same process runs again.
void ResetRunCancelForTests();

}  // namespace platform
