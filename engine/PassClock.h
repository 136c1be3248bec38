// The phase of the scheduler's passes: one at second 0 and one at second 30 of every minute of
// the wall clock, so that a run due at a minute starts within a fraction of a second of it.
// Whoever arms the timer asks after each pass (and after the clock was set or the computer
// slept) how long it is to the next one.
#pragma once

#include <cstdint>

inline constexpr std::int64_t kPassPeriodMs = 30000;

// Milliseconds from the wall time `wallMs` (since the epoch) to the next second 0 or 30 that
// lies after it: 1 to 30000. A pass that came a little early is thus followed by the one it
// stood in for, a moment later.
constexpr std::int64_t MillisecondsToNextPass(std::int64_t wallMs) {
    const std::int64_t into = (wallMs % kPassPeriodMs + kPassPeriodMs) % kPassPeriodMs;
    return kPassPeriodMs - into;
}
