// The main window's clock: a label that shows the time of day, set at each change of the second
// (the timer is armed for the next second's start, so each text is drawn once) and only while
// the window can be seen. Hidden in the tray or minimised, the clock has no timer at all; the
// label is set again when the window comes back.
#pragma once

#include <QObject>
#include <QPointer>

class QLabel;
class QTimer;
class QWidget;

class WindowClock : public QObject {
  public:
    // Follows `window`'s visibility and minimised state; `label` may be given later.
    explicit WindowClock(QWidget* window);

    void SetLabel(QLabel* label);
    // For good: the window is closing.
    void Stop();

    // Whether the clock's timer runs (tests).
    bool IsTicking() const;
    // The label's text for a time of day.
    static QString TextAt(const class QTime& time);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Follow();
    void Tick();

    QWidget* m_window;
    QPointer<QLabel> m_label;
    QTimer* m_timer;
    bool m_stopped = false;
};
