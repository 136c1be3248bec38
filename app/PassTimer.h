// Timer 1 of the main window: a pass at second 0 and second 30 of each minute of the wall clock.
// After every expiry the next is armed from the wall clock, so the phase never drifts; on Linux
// the timer is a real-time timerfd, which also fires on time after the computer resumes and
// reports a change of the clock, after which it is armed afresh.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

class QSocketNotifier;
class QTimer;

class PassTimer : public QObject {
    Q_OBJECT

  public:
    explicit PassTimer(QObject* parent = nullptr);
    ~PassTimer() override;

    void start();
    void stop();
    bool isActive() const { return m_active; }
    // The time between two passes, in milliseconds.
    int interval() const;
    // When the next pass is due, in milliseconds since the epoch of the wall clock (0 while
    // stopped).
    std::int64_t NextPassAt() const { return m_active ? m_nextAt : 0; }
    // The wall clock in milliseconds; the real one unless a benchmark or test sets its own (the
    // real-time timer is then armed at the same distance from now).
    void SetWallClock(std::function<std::int64_t()> wallMs);

  signals:
    void timeout();

  private:
    void Arm();
    // Arms the timerfd `wait` ms ahead; false where there is none or it cannot be armed.
    bool ArmRealTime(std::int64_t wait);
    void Expired();

    std::function<std::int64_t()> m_wallMs;
    bool m_wallIsReal = true;
    bool m_active = false;
    std::int64_t m_nextAt = 0;
    int m_fd = -1;  // the timerfd, where there is one
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_fallback = nullptr;
};
