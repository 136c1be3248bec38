// What the main window shows of its tasks' outcomes: it reads the activity log as it grows
// (LastResults) for the task list's "Last Result" column, and tells of a task that keeps
// failing (FailureWarnings) in the system messages, with a warning overlay on the tray icon and
// one desktop notification; and once more when the task has recovered.
#pragma once

#include <QIcon>
#include <QObject>
#include <string>

#include "FailureWarnings.h"
#include "LastResults.h"

class CSchedulerDlg;

class TaskAlerts : public QObject {
    Q_OBJECT

  public:
    explicit TaskAlerts(CSchedulerDlg& window);

    // The log has new lines (or was cleared): they are read now, and a look follows.
    void LogChanged();
    // The table or the time changed: a look follows once the window is idle again.
    void TableChanged();
    // The helper of a task's run said it went well.
    void HelperSucceeded(const std::string& type, const std::string& title);
    // Looks at every task now: the list's column, the warnings and what they show.
    void Look();

    const LastResults& Results() const { return m_results; }
    const FailureWarnings& Warnings() const { return m_warnings; }
    // The tray icon as it is to look now: the program's icon, with a warning sign while a task
    // is warned about.
    QIcon TrayIconNow() const;
    static QIcon WithWarningOverlay(const QIcon& icon);

  private:
    void LookSoon();

    CSchedulerDlg& m_window;
    LastResults m_results;
    FailureWarnings m_warnings;
    bool m_lookPending = false;
};
