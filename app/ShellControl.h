// The running program's side of vantrell-tool's control commands, and of the actions of its
// failure notifications. Requests come over the instance channel (InstanceChannel.h) as one JSON
// object each; every answer line is a JSON object too:
//
//   {"command": "status"}
//       -> {"ok": true, "suspendAll": "No", "running": "", "tasks": [{"title", "type",
//           "status", "nextRun", "nextRunText", "lastResult", "lastResultOk", "hasRun"}...]}
//   {"command": "run", "title": T}
//       -> {"wait": why}... while the table is busy (a run under way, a task being edited),
//          then {"ok": bool, "lines": [the run line, and the helper's outcome for a helper kind]}
//   {"command": "suspend" | "resume", "title": T}   (the window's Suspend and Schedule)
//   {"command": "stop-all" | "resume-all"}           (the window's Stop all and Resume all)
//       -> {"ok": bool, "text": what was done or why not}
//
// A run is the window's own: the kind's runner on a fresh dialog, the run line in the log, a
// failure notification; it changes no schedule. Like the window's commands, none of these saves
// the store: the next save takes the change along (at the latest at shutdown).
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <deque>
#include <functional>
#include <string>

#include "InstanceChannel.h"

class CSchedulerDlg;
class QTimer;

class ShellControl : public QObject {
    Q_OBJECT

  public:
    explicit ShellControl(CSchedulerDlg& window);
    ~ShellControl() override;

    // Takes one request line from the channel.
    void Handle(const QByteArray& request, const ControlReply& reply);

    // What a task's run from outside the window ended with: ok, and the lines that say so.
    struct RunOutcome {
        bool ran = false;  // false: the task could not be run (the line says why)
        bool ok = false;
        std::vector<std::string> lines;
    };
    using RunDone = std::function<void(const RunOutcome&)>;
    // Runs the task of that title now, or once the table is free (`waiting` hears why it waits);
    // `done` hears the outcome, for a helper kind once the helper has reported.
    void RunByTitle(const std::string& title,
                    const std::function<void(const std::string&)>& waiting, const RunDone& done);

    // The answer to a status request.
    QJsonObject Status() const;
    struct LastRunResult {
        bool found = false;  // the log holds a run of the task
        bool ok = false;     // it went well
        std::string text;    // "ok", or the failure's words
    };
    LastRunResult LastRunResultOf(const std::string& type, const std::string& title) const;

  private:
    struct Pending {
        std::string title;
        std::function<void()> act;  // called once the table is free
    };
    // Why the table cannot take a change or a run now; empty when it can.
    std::string BusyReason() const;
    // The row of the one task of that title, or 0 with the reason.
    int RowOfTitle(const std::string& title, std::string* why) const;
    void WhenFree(const std::string& why, std::function<void()> act,
                  const std::function<void(const std::string&)>& waiting);
    void RunPending();
    void RunNow(const std::string& title, const RunDone& done);
    QJsonObject SetTaskState(const std::string& title, bool suspend);

    CSchedulerDlg& m_window;
    std::deque<Pending> m_pending;
    QTimer* m_poll = nullptr;
};

// Makes the window's ShellControl and gives it the channel's control requests.
void AttachShellControl(CSchedulerDlg& window, InstanceChannel& channel);
