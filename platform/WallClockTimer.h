// A one-shot timer on the wall clock that an event loop watches as a descriptor (on Linux a
// real-time timerfd): it fires at an instant of the wall clock, also after the computer
// resumes, and tells when the clock was set meanwhile. Where there is none, Open gives -1.
#pragma once

#include <cstdint>

namespace platform {

// A non-blocking descriptor that becomes readable when the timer fires, or -1.
int OpenWallClockTimer();
void CloseWallClockTimer(int fd);

enum class WallClockArm { Armed, ClockWasSet, Failed };
// Arms the timer for the instant atMs (milliseconds since the epoch of the wall clock); a
// setting of the clock cancels it. ClockWasSet: the clock was set as it was being armed.
WallClockArm ArmWallClockTimer(int fd, std::int64_t atMs);
void DisarmWallClockTimer(int fd);

enum class WallClockRead { Fired, ClockWasSet, Nothing };
// What made the descriptor readable.
WallClockRead ReadWallClockTimer(int fd);

}  // namespace platform
