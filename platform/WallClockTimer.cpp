// The wall-clock timer of WallClockTimer.h as a Linux timerfd on CLOCK_REALTIME, cancelled when
// the clock is set; elsewhere there is none.
#include "WallClockTimer.h"

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace platform {

#ifdef __linux__

int OpenWallClockTimer() { return timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC); }

void CloseWallClockTimer(int fd) {
    if (fd >= 0) close(fd);
}

WallClockArm ArmWallClockTimer(int fd, std::int64_t atMs) {
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(atMs / 1000);
    when.it_value.tv_nsec = static_cast<long>(atMs % 1000) * 1000000L;
    if (timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr) == 0)
        return WallClockArm::Armed;
    return errno == ECANCELED ? WallClockArm::ClockWasSet : WallClockArm::Failed;
}

void DisarmWallClockTimer(int fd) {
    const itimerspec off{};
    timerfd_settime(fd, 0, &off, nullptr);
}

WallClockRead ReadWallClockTimer(int fd) {
    std::uint64_t expiries = 0;
    const ssize_t n = read(fd, &expiries, sizeof expiries);
    // ECANCELED: the clock was set (or the computer resumed), and the timer with it.
    if (n < 0 && errno == ECANCELED) return WallClockRead::ClockWasSet;
    if (n == static_cast<ssize_t>(sizeof expiries)) return WallClockRead::Fired;
    return WallClockRead::Nothing;
}

#else

int OpenWallClockTimer() { return -1; }
void CloseWallClockTimer(int) {}
WallClockArm ArmWallClockTimer(int, std::int64_t) { return WallClockArm::Failed; }
void DisarmWallClockTimer(int) {}
WallClockRead ReadWallClockTimer(int) { return WallClockRead::Nothing; }

#endif

}  // namespace platform
