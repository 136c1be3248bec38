// Timer 1: armed for the next second 0 or 30 of the wall clock after each expiry.
#include "PassTimer.h"

#include <QDateTime>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include "PassClock.h"
#include "WallClockTimer.h"

namespace {

std::int64_t RealWallMs() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace

PassTimer::PassTimer(QObject* parent) : QObject(parent), m_wallMs(RealWallMs) {
    m_fd = platform::OpenWallClockTimer();
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        m_notifier->setEnabled(false);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            switch (platform::ReadWallClockTimer(m_fd)) {
                case platform::WallClockRead::ClockWasSet:
                    if (m_active) Arm();
                    return;
                case platform::WallClockRead::Fired:
                    Expired();
                    return;
                case platform::WallClockRead::Nothing:
                    return;
            }
        });
    }
}

PassTimer::~PassTimer() {
    if (m_fd >= 0) {
        delete m_notifier;
        platform::CloseWallClockTimer(m_fd);
    }
}

int PassTimer::interval() const { return static_cast<int>(kPassPeriodMs); }

void PassTimer::SetWallClock(std::function<std::int64_t()> wallMs) {
    m_wallIsReal = !wallMs;
    m_wallMs = wallMs ? std::move(wallMs) : std::function<std::int64_t()>(RealWallMs);
    if (m_active) Arm();
}

void PassTimer::start() {
    m_active = true;
    Arm();
}

void PassTimer::stop() {
    m_active = false;
    if (m_fd >= 0) {
        platform::DisarmWallClockTimer(m_fd);
        m_notifier->setEnabled(false);
    }
    if (m_fallback) m_fallback->stop();
}

bool PassTimer::ArmRealTime(std::int64_t wait) {
    if (m_fd < 0) return false;
    // At the real-time instant of the pass: the wall clock's own, or for a clock of a test the
    // same distance from the real now. A clock set meanwhile cancels the arming: the next try
    // reads it afresh.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::int64_t at = m_wallIsReal ? m_nextAt : RealWallMs() + wait;
        const platform::WallClockArm armed = platform::ArmWallClockTimer(m_fd, at);
        if (armed == platform::WallClockArm::Armed) {
            m_notifier->setEnabled(true);
            return true;
        }
        if (armed != platform::WallClockArm::ClockWasSet) return false;
        const std::int64_t wall = m_wallMs();
        wait = MillisecondsToNextPass(wall);
        m_nextAt = wall + wait;
    }
    return false;
}

void PassTimer::Arm() {
    const std::int64_t wall = m_wallMs();
    const std::int64_t wait = MillisecondsToNextPass(wall);
    m_nextAt = wall + wait;
    if (ArmRealTime(wait)) return;
    if (!m_fallback) {
        m_fallback = new QTimer(this);
        m_fallback->setSingleShot(true);
        m_fallback->setTimerType(Qt::PreciseTimer);
        connect(m_fallback, &QTimer::timeout, this, [this] { Expired(); });
    }
    m_fallback->start(static_cast<int>(wait));
}

void PassTimer::Expired() {
    if (!m_active) return;
    // Armed again once the pass is over, from the wall clock as it is then: a pass that ran past
    // the next second 0 or 30 is followed by the one after, and the phase stays put.
    const QPointer<PassTimer> self(this);
    emit timeout();
    if (self && m_active) Arm();
}
