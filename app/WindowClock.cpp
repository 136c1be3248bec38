// The clock label and the one timer that serves it.
#include "WindowClock.h"

#include <QEvent>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <QWidget>

namespace {
// A little after the second has turned, so a timer that fires a millisecond early still finds
// the new second.
constexpr int kAfterTurnMs = 5;
}  // namespace

WindowClock::WindowClock(QWidget* window)
    : QObject(window), m_window(window), m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] { Tick(); });
    window->installEventFilter(this);
}

QString WindowClock::TextAt(const QTime& time) { return time.toString("hh:mm:ss AP"); }

void WindowClock::SetLabel(QLabel* label) {
    m_label = label;
    Follow();
}

void WindowClock::Stop() {
    m_stopped = true;
    m_timer->stop();
}

bool WindowClock::IsTicking() const { return m_timer->isActive(); }

bool WindowClock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::WindowStateChange:
                // After the change has taken effect.
                QTimer::singleShot(0, this, [this] { Follow(); });
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowClock::Follow() {
    const bool seen = !m_stopped && m_label && m_window->isVisible() && !m_window->isMinimized();
    if (!seen) {
        m_timer->stop();
        return;
    }
    if (!m_timer->isActive()) Tick();
}

void WindowClock::Tick() {
    if (m_stopped || !m_label) return;
    const QTime now = QTime::currentTime();
    const QString text = TextAt(now);
    if (m_label->text() != text) m_label->setText(text);
    m_timer->start(1000 - now.msec() + kAfterTurnMs);
}
