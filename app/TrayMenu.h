// The tray icon's menu: "Show Vantrell", "Stop alarm" while an alarm of this program sounds,
// and "Exit". Whether an alarm sounds is read from the playing-alarm files (PlayingAlarms.h),
// watched through the file system rather than polled, and again each time the menu opens.
#pragma once

#include <QMenu>
#include <functional>
#include <string>

class QAction;
class QFileSystemWatcher;

class TrayMenu : public QMenu {
    Q_OBJECT

  public:
    // `programsDir`: the Programs directory the program starts its helpers for; `show` and
    // `exit` carry out the two window commands.
    TrayMenu(std::string programsDir, std::function<void()> show, std::function<void()> exit,
             QWidget* parent);

    QAction* ShowAction() const { return m_show; }
    QAction* StopAlarmAction() const { return m_stopAlarm; }
    QAction* ExitAction() const { return m_exit; }

    // Shows "Stop alarm" when an alarm of this program sounds now, and hides it otherwise.
    void Refresh();
    // What "Stop alarm" does: asks every alarm of this program that sounds now to stop; how
    // many were asked.
    int StopAlarms();

  private:
    std::string m_programsDir;
    QAction* m_show = nullptr;
    QAction* m_stopAlarm = nullptr;
    QAction* m_exit = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
};
