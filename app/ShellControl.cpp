/*
 * Carries out JSON control requests on the scheduler window and reruns failed tasks from their
 * notifications. Handle decodes a request: status, stop-all and resume-all act at once, while run,
 * suspend and resume go through WhenFree, which acts immediately or queues the action in
 * m_pending. A timer then drives RunPending, which works the queue in arrival order while
 * BusyReason is empty. Actions carry the task's title rather than its row, and RowOfTitle looks
 * the row up only when they act. RunNow reports through a callback, at once or after a helper has
 * settled.
 */
#include "ShellControl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <memory>

#include "DesktopNotification.h"
#include "HelperLauncher.h"
#include "HelperOutcomes.h"
#include "NotificationActions.h"
#include "RunsLog.h"
#include "SchedulerDlg.h"
#include "TaskAlerts.h"
#include "TaskListText.h"

namespace {

constexpr int kPollMs = 200;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Compact form puts no line breaks between the members, so each answer stays on one line.
QByteArray Line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject Outcome(bool ok, const std::string& text) {
    return QJsonObject{{"ok", ok}, {"text", Q(text)}};
}

}  // namespace

// The window is also the QObject parent, so it deletes this object; m_window is a plain reference
// and relies on that.
ShellControl::ShellControl(CSchedulerDlg& window) : QObject(&window), m_window(window) {
    // Helper failures are notified from here, where the notification can act.
    platform::SetHelperReportReaderNotifies(true);
    m_poll = new QTimer(this);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, [this] { RunPending(); });
    // A failed run's notification offers to run it again and to show the window.
    notify::SetFailureActions(
        [this](const std::string& title) {
            // The empty `waiting` is allowed: WhenFree tests it before calling, so a rerun that
            // has to queue does so silently. The title is captured by value because the outcome
            // can arrive long after this call.
            RunByTitle(title, {}, [title](const RunOutcome& outcome) {
                // The run notifies of its own failure; only a run that could not be made
                // would otherwise go unheard.
                if (!outcome.ran && !outcome.lines.empty())
                    notify::ShowNotification("Vantrell: '" + title + "' was not run",
                                             outcome.lines[0], 0);
            });
        },
        [this] { m_window.BringWindowBack(); });
}

ShellControl::~ShellControl() {
    // The failure actions capture `this`, so they are replaced with empty ones before the object
    // goes.
    notify::SetFailureActions({}, {});
    platform::SetHelperReportReaderNotifies(false);
}

// An empty string is the go-ahead for WhenFree and RunPending. The single run is tested before the
// pass because its text can name the task.
std::string ShellControl::BusyReason() const {
    if (m_window.RunUnderWay())
        return "Vantrell is running " + m_window.RunningTaskText() +
               "; this waits until that run has finished";
    if (m_window.PassInProgress())
        return "Vantrell is running its scheduled tasks; this waits until they have finished";
    // Held while the start-up sequence runs and while a task is being created or edited.
    if (m_window.m_bPassesHeld)
        return "Vantrell is starting, or a task is being created or edited in its window; this "
               "waits until that is done";
    return {};
}

// Rows count from 1, which leaves 0 free to mean "no single match". A shared title is refused, not
// settled in favour of the first: with the title in rows 2 and 5, `found` stays 2 but `matches`
// reaches 2, so the result is 0 and `why` says that 2 tasks have it.
int ShellControl::RowOfTitle(const std::string& title, std::string* why) const {
    int found = 0, matches = 0;
    for (int row = 1; row <= m_window.m_nTaskCount && row <= kMaxTasks; ++row)
        if (m_window.m_taskTable.cell(row, TaskTitle) == title) {
            found = found ? found : row;
            ++matches;
        }
    if (matches == 1) return found;
    if (why)
        *why = matches == 0 ? "no task is titled '" + title + "'"
                            : std::to_string(matches) + " tasks are titled '" + title +
                                  "'; give each its own title";
    return 0;
}

void ShellControl::WhenFree(const std::string& title, std::function<void()> act,
                            const std::function<void(const std::string&)>& waiting) {
    const std::string busy = BusyReason();
    // The queue must be empty as well as the table free; otherwise a new request would overtake
    // those already waiting.
    if (busy.empty() && m_pending.empty()) {
        act();
        return;
    }
    if (waiting) waiting(busy.empty() ? "waiting for the requests before this one" : busy);
    m_pending.push_back({title, std::move(act)});
    // The timer runs only while something is queued; RunPending stops it once the queue is empty.
    m_poll->start();
}

void ShellControl::RunPending() {
    while (!m_pending.empty() && BusyReason().empty()) {
        // The entry is moved out and popped before it is called, so a nested RunPending can't make
        // the same request twice, and the action doesn't live in a deque that may change under it.
        Pending next = std::move(m_pending.front());
        m_pending.pop_front();
        next.act();  // may run a task, and so come back here: the loop then finds it busy
    }
    if (m_pending.empty()) m_poll->stop();
}

void ShellControl::RunByTitle(const std::string& title,
                              const std::function<void(const std::string&)>& waiting,
                              const RunDone& done) {
    WhenFree(
        title, [this, title, done] { RunNow(title, done); }, waiting);
}

void ShellControl::RunNow(const std::string& title, const RunDone& done) {
    std::string why;
    // Looked up here and not when the request came in: while it waited, the table may have been
    // sorted or the task renamed or removed.
    const int row = RowOfTitle(title, &why);
    if (row == 0) {
        done({false, false, {why}});
        return;
    }
    const std::string type = m_window.m_taskTable.cell(row, TaskType);
    // A helper kind's run only starts the helper: its outcome comes with the helper's report.
    HelperOutcomes* outcomes = m_window.Outcomes();
    // Stays 0 unless Watching is emitted during RunTaskNow. The slot writes to this local by
    // reference, so the connection must be cut before any return below.
    quint64 watched = 0;
    const QMetaObject::Connection watching = connect(outcomes, &HelperOutcomes::Watching, this,
                                                     [&watched](quint64 id) { watched = id; });
    const bool ran = m_window.RunTaskNow(row);
    disconnect(watching);
    if (!ran) {
        done({false, false, {"a " + type + " task cannot be run here"}});
        return;
    }
    // Copied straight after the run, because the window keeps only its latest log line and result
    // and a later run would overwrite them.
    const std::string runLine = m_window.m_strLogLine;
    const bool runOk = CSchedulerDlg::IsSuccessResult(type, m_window.m_strLastResult);
    // With no helper to wait for, or with a run that already failed, the outcome is final now.
    if (!watched || !runOk) {
        done({true, runOk, {runLine}});
        return;
    }
    // The slot has to disconnect itself, but its connection exists only after connect returns; the
    // shared pointer lets the slot see the handle assigned afterwards. Settled is emitted for
    // other helpers too, so the slot stays connected until its own id comes.
    auto settled = std::make_shared<QMetaObject::Connection>();
    const std::string source = platform::RunsLogSource(type, title);
    *settled = connect(
        outcomes, &HelperOutcomes::Settled, this,
        [settled, watched, runLine, source, done](quint64 id, bool ok, const QString& text) {
            if (id != watched) return;
            disconnect(*settled);
            done({true, ok, {runLine, source + (ok ? ": " : " failed: ") + text.toStdString()}});
        });
}

QJsonObject ShellControl::SetTaskState(const std::string& title, bool suspend) {
    std::string why;
    const int row = RowOfTitle(title, &why);
    if (row == 0) return Outcome(false, why);
    // The window's Suspend and Schedule on that row.
    TaskTable& table = m_window.m_taskTable;
    if (suspend) {
        table.cell(row, TaskStatus) = kStatusSuspended;
    } else {
        // Resuming also sets RunMode and EndOn to "0"; suspending leaves both untouched.
        table.cell(row, TaskStatus) = kStatusOnSchedule;
        table.cell(row, RunMode) = "0";
        table.cell(row, EndOn) = "0";
    }
    // Sorting comes before the refill so that the list shows the new order. From here `row` may
    // point at another task, which is why the answer uses the title.
    m_window.SortTaskTable();
    m_window.FillTaskList();
    return Outcome(true, "'" + title + "' is " + (suspend ? kStatusSuspended : kStatusOnSchedule));
}

// The window keeps each task's last result for its "Last Result" column; the shell shows the
// same, with a helper's failure told apart from a run's own result.
ShellControl::LastRunResult ShellControl::LastRunResultOf(const std::string& type,
                                                          const std::string& title) const {
    LastRunResult last;
    const TaskRunRecord* record =
        m_window.Alerts() ? m_window.Alerts()->Results().Find(type, title) : nullptr;
    // Without alerts, a record or a completed run, `found` stays false and `text` empty.
    if (record == nullptr || !record->ran) return last;
    last.found = true;
    last.ok = record->state == TaskRunRecord::State::Ok;
    // A helper's failure is known by its log line: it has "' failed: " and lacks the " : Ran " of
    // a run line. A result of "no access" then reads "failed: no access", while a failed run's own
    // result is given unchanged.
    const bool helperFailure = record->line.find("' failed: ") != std::string::npos &&
                               record->line.find(" : Ran ") == std::string::npos;
    last.text = last.ok ? "ok" : helperFailure ? "failed: " + record->result : record->result;
    return last;
}

// For a task with no known run, lastResultOk is false too, so a reader must check hasRun before
// taking it as a failure.
QJsonObject ShellControl::Status() const {
    QJsonArray tasks;
    for (int row = 1; row <= m_window.m_nTaskCount && row <= kMaxTasks; ++row) {
        const TaskRow& cells = m_window.m_taskTable[row];
        const LastRunResult result = LastRunResultOf(cells[TaskType], cells[TaskTitle]);
        tasks.append(QJsonObject{{"title", Q(cells[TaskTitle])},
                                 {"type", Q(cells[TaskType])},
                                 {"status", Q(cells[TaskStatus])},
                                 {"nextRun", Q(cells[NextRun])},
                                 {"nextRunText", Q(ListDateTimeText(cells[NextRun]))},
                                 {"hasRun", result.found},
                                 {"lastResultOk", result.ok},
                                 {"lastResult", Q(result.text)}});
    }
    return QJsonObject{{"ok", true},
                       {"suspendAll", Q(m_window.m_strSuspendAll)},
                       {"running", Q(m_window.RunningTaskText())},
                       {"tasks", tasks}};
}

void ShellControl::Handle(const QByteArray& request, const ControlReply& reply) {
    // Malformed JSON gives an empty object and so an empty command, which ends in the last branch.
    // So does a run, suspend or resume whose title is missing or not a string.
    const QJsonObject object = QJsonDocument::fromJson(request).object();
    const std::string command = object.value("command").toString().toStdString();
    const std::string title = object.value("title").toString().toStdString();
    const bool titled = object.value("title").isString();
    if (command == "status") {
        reply.Finish(Line(Status()));
    } else if (command == "run" && titled) {
        // The reply is captured by value, since a helper may settle long after Handle has
        // returned. Send passes on interim "wait" lines; Finish gives the closing answer.
        const RunDone done = [reply](const RunOutcome& outcome) {
            QJsonArray lines;
            for (const std::string& line : outcome.lines) lines.append(Q(line));
            reply.Finish(Line({{"ok", outcome.ok}, {"ran", outcome.ran}, {"lines", lines}}));
        };
        // A run that waited is not made once the one who asked for it has gone.
        WhenFree(
            title,
            [this, reply, title, done] {
                if (!reply.PeerGone()) RunNow(title, done);
            },
            [reply](const std::string& why) {
                reply.Send(Line({{"wait", Q(why)}}));
            });
    } else if ((command == "suspend" || command == "resume") && titled) {
        const bool suspend = command == "suspend";
        WhenFree(
            title,
            [this, reply, title, suspend] {
                if (!reply.PeerGone()) reply.Finish(Line(SetTaskState(title, suspend)));
            },
            [reply](const std::string& why) {
                reply.Send(Line({{"wait", Q(why)}}));
            });
    } else if (command == "stop-all") {
        // As the window's button, also while a run is under way.
        m_window.OnStopAll();
        reply.Finish(Line(Outcome(true, "All Scheduling is Suspended by User")));
    } else if (command == "resume-all") {
        m_window.OnResumeAll();
        reply.Finish(Line(Outcome(true, "All Tasks will Run as per Task Status")));
    } else {
        // At most 200 bytes of the request are echoed, which bounds the answer.
        reply.Finish(Line(Outcome(
            false, "not a request this Vantrell knows: " + request.left(200).toStdString())));
    }
}

void AttachShellControl(CSchedulerDlg& window, InstanceChannel& channel) {
    // Not a leak: the constructor makes the window its parent. The channel's handler keeps a bare
    // pointer, so it may only be called while the window lives.
    auto* shell = new ShellControl(window);
    channel.SetControlHandler([shell](const QByteArray& request, const ControlReply& reply) {
        shell->Handle(request, reply);
    });
}
