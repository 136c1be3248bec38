// What the main window tells the user: the system messages (every line, the task count after each
// change of the table, the greeting of a first start), what it says and allows while a scheduled
// run is under way, and the clock that only ticks while the window can be seen.
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "AboutDlg.h"
#include "AppTestSupport.h"
#include "DialogDriver.h"
#include "Help.h"
#include "ResourceIds.h"
#include "SchedulerDlg.h"
#include "TestTaskRow.h"
#include "WindowClock.h"

namespace fs = std::filesystem;

namespace {

TaskRow Task(const std::string& title, const std::string& nextRun,
             const std::string& runMode = "0") {
    return TestTaskRow(
        {.title = title, .type = kTypeMessage, .nextRun = nextRun, .runMode = runMode});
}

// A task run that lasts until the test releases it (at most 30 s, should the test go wrong).
class HeldRun : public CTaskDialog {
  public:
    HeldRun() : CTaskDialog(IDD_BASIC_ARCHIVE) {}
    static inline std::atomic<bool> started = false;
    static inline std::atomic<bool> release = false;
    void RunTask() override {
        started = true;
        for (int i = 0; i < 600 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_strRunResult = "Held run done";
    }
    void WriteTaskColumns(TaskRow&) const override {}
    void LoadTaskColumns(const TaskRow& row) override { m_strTitle = row[TaskTitle]; }
};

// A quick run for the table changes that come from runs (expiry).
class QuickRun : public HeldRun {
  public:
    void RunTask() override { m_strRunResult = "Done"; }
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

class WindowStatusTest : public QObject {
    Q_OBJECT

    std::string m_base;
    std::string m_oldDir;

    std::string StorePath() const { return m_base + "/Programs/Archive.txt"; }

    void WriteStore(const std::vector<TaskRow>& tasks) {
        SchedulerEngine engine;
        engine.m_strFormatTag = kFormatTag;
        engine.m_strSuspendAll = "No";
        engine.m_strWakeDelay = "0";
        engine.SetTaskCount(0);
        for (const TaskRow& row : tasks) engine.AppendTaskRow(row);
        QVERIFY(engine.SaveStoreFile(StorePath()).ok);
    }

    // Runs the window modally at kNow; `step` acts on it once it is up, then Exit closes it.
    void RunWindow(CSchedulerDlg& window, const std::function<void(CSchedulerDlg&)>& step) {
        window.SetClock([] { return kNow; });
        auto ran = WhenModal(IDD_VANTRELL_DIALOG, [&](CDialog&) {
            step(window);
            window.SendCommand(ID_OPTIONS_EXIT);
        });
        window.DoModal();
        window.OnDestroy();
        QVERIFY(*ran);
    }

  private slots:
    void init() {
        m_base = MakeTempDir("vantrell-status");
        fs::create_directories(m_base + "/Programs");
        setenv("VANTRELL_KEY_FILE", (m_base + "/store.key").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_base + "/config").c_str(), 1);
        m_oldDir = fs::current_path().string();
        fs::current_path(m_base + "/Programs");
        CSchedulerDlg::SetTrayAvailability({});
    }
    void cleanup() {
        fs::current_path(m_oldDir);
        fs::remove_all(m_base);
        CSchedulerDlg::SetTrayAvailability({});
    }

    // Back after a weekend away: five daily tasks passed over. Every line is in the field, which
    // scrolls to show what does not fit.
    void fivePassedOverTasksShowEveryLine() {
        std::vector<TaskRow> tasks;
        for (int i = 1; i <= 5; ++i)
            tasks.push_back(Task("Nightly backup " + std::to_string(i),
                                 "Fri Mar 19 2" + std::to_string(i) + ":00:00 1999"));
        WriteStore(tasks);
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            const std::string text = w.GetDlgItemText(IDC_SYSTEM_MESSAGES);
            QCOMPARE(text, w.m_strSystemMessages);
            QVERIFY2(text.starts_with(
                         "\n Welcome Back \n You have 5 Scheduled Tasks\n"
                         "All Tasks will Run as per Task Status\n Vantrell was not running"),
                     text.c_str());
            for (int i = 1; i <= 5; ++i)
                QVERIFY2(Contains(text, "\n 'Nightly backup " + std::to_string(i) + "': 3 runs"),
                         text.c_str());

            auto* view = w.GetDlgItemAs<QPlainTextEdit>(IDC_SYSTEM_MESSAGES);
            QVERIFY(view);
            QCOMPARE(view->geometry(), w.GetDlgItem(IDC_SYSTEM_MESSAGES)->geometry());
            QApplication::processEvents();
            // More lines than the field's height: it scrolls down to the last one.
            QScrollBar* bar = view->verticalScrollBar();
            QVERIFY(bar->maximum() > 0);
            bar->setValue(bar->maximum());
            const QTextBlock last = view->document()->lastBlock();
            QCOMPARE(last.text(), QString(" 'Nightly backup 5': 3 runs"));
            const QRect lastLine = view->cursorRect(QTextCursor(last));
            QVERIFY(lastLine.top() >= 0 && lastLine.bottom() <= view->viewport()->height());
            // A later showing of the members keeps the reader's place.
            w.UpdateData(false);
            QCOMPARE(bar->value(), bar->maximum());
        });
    }

    // The count: a delete, an expiry and a creation each change it at once; expired tasks are
    // not counted as scheduled.
    void theCountFollowsTheTable() {
        WriteStore({Task("Once", "Mon Mar 22 14:06:00 1999", "1"),
                    Task("Daily", "Mon Mar 22 18:00:00 1999"),
                    Task("Weekly", "Tue Mar 23 18:00:00 1999")});
        CSchedulerDlg window;
        window.RegisterDialogRunner(kTypeMessage, [] { return std::make_unique<QuickRun>(); });
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            auto countLine = [&] {
                const std::string text = w.GetDlgItemText(IDC_SYSTEM_MESSAGES);
                const std::size_t at = text.find(" You have ");
                return at == std::string::npos ? text : text.substr(at, text.find('\n', at) - at);
            };
            QCOMPARE(countLine(), std::string(" You have 3 Scheduled Tasks"));

            // Expiry: the single run is made and expires.
            w.SetClock([] { return kNow + 60; });
            w.OnTimer();
            QCOMPARE(w.m_taskTable.cell(1, TaskStatus), std::string(kStatusExpired));
            QCOMPARE(countLine(), std::string(" You have 2 Scheduled Tasks, 1 expired"));

            // Delete (Daily is row 2 after the sort), answering its question Yes.
            SelectIndex(w, IDC_TASK_LIST, 1);
            boxes.Answer(IDYES);
            Click(w, IDC_DELETE);
            QCOMPARE(w.m_nTaskCount, 2);
            QCOMPARE(countLine(), std::string(" You have 1 Scheduled Tasks, 1 expired"));

            // Creation through the menu, its dialog and the schedule dialog.
            WhenModal(IDD_REMINDER, [](CDialog& d) {
                SetItemText(d, IDC_UTILITY_TITLE, "Created");
                SetItemText(d, IDC_REMINDER_MESSAGE, "Hello");
                WhenModal(IDD_SCHEDULE, [](CDialog& s) { Click(s, IDC_SCHED_APPLY); });
                Click(d, IDC_UTILITY_SCHEDULE);
            });
            w.SendCommand(ID_UTILITIES_REMINDERS);
            QCOMPARE(w.m_nTaskCount, 3);
            int expired = 0;
            for (int r = 1; r <= 3; ++r)
                expired += w.m_taskTable.cell(r, TaskStatus) == kStatusExpired;
            QCOMPARE(countLine(), " You have " + std::to_string(3 - expired) +
                                      " Scheduled Tasks, " + std::to_string(expired) + " expired");
        });
    }

    // A new store: no "Welcome Back" for someone who was never here.
    void theFirstStartOfANewStoreWelcomes() {
        MessageBoxScript boxes;
        {
            CSchedulerDlg window;
            RunWindow(window, [&](CSchedulerDlg& w) {
                QCOMPARE(w.m_strSystemMessages,
                         std::string("\n Welcome to Vantrell \n You have 0 Scheduled Tasks\n"
                                     "All Tasks will Run as per Task Status"));
            });
        }
        // The next start has a store to come back to.
        CSchedulerDlg again;
        RunWindow(again, [&](CSchedulerDlg& w) {
            QVERIFY2(
                w.m_strSystemMessages.starts_with("\n Welcome Back \n You have 0 Scheduled Tasks"),
                w.m_strSystemMessages.c_str());
        });
    }

    // During a long run every command either works without holding the run up, or says in a box
    // why it waits; the window and the tray say which task runs.
    void commandsDuringALongRunWorkOrSayWhy() {
        WriteStore({Task("Long upload", "Mon Mar 22 14:06:00 1999"),
                    Task("Other", "Mon Mar 22 18:00:00 1999")});
        SetHelpFilePath(VANTRELL_HELP_SOURCE);
        CSchedulerDlg::SetTrayAvailability([] { return true; });
        CSchedulerDlg window;
        window.RegisterDialogRunner(kTypeMessage, [] { return std::make_unique<HeldRun>(); });
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            const std::string exported = m_base + "/log.txt";
            HeldRun::started = false;
            HeldRun::release = false;
            bool checked = false;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, &w, [&] {
                // A run is shown once it has taken a second.
                if (!HeldRun::started || !w.RunUnderWay() || checked) return;
                checked = true;
                watch.stop();
                // Which task runs: the first line of the system messages and the tray's tip.
                QVERIFY2(w.m_strSystemMessages.starts_with(
                             "\n Running Message Task 'Long upload' since "),
                         w.m_strSystemMessages.c_str());
                QCOMPARE(w.GetDlgItemText(IDC_SYSTEM_MESSAGES), w.m_strSystemMessages);
                w.OnRunInTray();
                QVERIFY(w.TrayIcon());
                QVERIFY(w.TrayIcon()->toolTip().startsWith(
                    "Vantrell: running Message Task 'Long upload'"));
                w.OnTrayIcon(123, 0x201);

                // Commands that cannot act now: a box each, naming the command; nothing changes.
                SelectIndex(w, IDC_TASK_LIST, 0);
                const std::pair<int, const char*> waiting[] = {
                    {IDC_DELETE, "Delete"},
                    {IDC_SUSPEND, "Suspend"},
                    {IDC_SCHEDULE, "Schedule"},
                    {IDC_REFRESH, "Refresh"},
                    {IDC_EDIT, "Edit"},
                    {ID_CONFIGURE_COMPUTER, "Computer"},
                    {ID_INTERNET_FTP, "Ftp Files"},
                    {ID_ARCHIVE_BASIC, "Basic"},
                };
                for (const auto& [id, name] : waiting) {
                    boxes.shown.clear();
                    w.SendCommand(id);
                    QCOMPARE(boxes.shown.size(), std::size_t(1));
                    QVERIFY2(Contains(boxes.shown[0].text,
                                      "Vantrell is running Message Task 'Long upload'") &&
                                 Contains(boxes.shown[0].text,
                                          std::string("\"") + name +
                                              "\" can be used when the run has finished"),
                             boxes.shown[0].text.c_str());
                }
                QCOMPARE(w.m_nTaskCount, 2);
                QVERIFY(CDialog::ActiveModal() == &w);  // nothing waits in a dialog of its own

                // Commands that change no task work, and return at once.
                w.SendCommand(ID_HELP_ABOUT);
                CAboutDlg* about = w.findChild<CAboutDlg*>();
                QVERIFY(about && about->isVisible());
                w.SendCommand(ID_HELP_CONTENTS);
                QVERIFY(HelpBrowser());
                w.SendCommand(ID_OPTIONS_SAVE_ACTIVITY_LOG);
                QVERIFY(w.m_dlgSaveLists.isVisible());
                SetItemText(w.m_dlgSaveLists, IDC_SAVE_ACTIVITY_PATH, exported);
                boxes.shown.clear();
                Click(w.m_dlgSaveLists, IDC_SAVE_LISTS_SAVE);
                QVERIFY(!w.m_dlgSaveLists.isVisible());
                QVERIFY(Contains(ReadFile(exported), " Vantrell Started\r\n"));
                QCOMPARE(boxes.Texts(),
                         std::vector<std::string>{"Activity List saved to File: " + exported});
                boxes.shown.clear();
                w.SendCommand(IDC_CLEAR_LOG);  // answered Yes
                QCOMPARE(boxes.Texts(),
                         std::vector<std::string>{"Select Yes to clear the activity log"});
                QCOMPARE(w.m_logLines.size(), std::size_t(1));
                QVERIFY(w.m_logLines[0].ends_with(" Cleared Log"));
                QVERIFY(w.PassInProgress());
                HeldRun::release = true;  // the run ends while the About box is still open
            });
            watch.start(50);
            w.SetClock([] { return kNow + 60; });
            w.OnTimer();
            QVERIFY(checked);
            HeldRun::release = true;
            // The run is over: the line is gone, the tip is plain again, commands act again.
            QVERIFY(!w.RunUnderWay());
            QVERIFY(!Contains(w.m_strSystemMessages, "Running"));
            QCOMPARE(w.TrayToolTip(), std::string("Vantrell"));
            QVERIFY2(w.m_logLines.back().ends_with(
                         "Ran Message Task 'Long upload' : Error Message: Held run done"),
                     w.m_logLines.back().c_str());
            CAboutDlg* about = w.findChild<CAboutDlg*>();
            QVERIFY(about && about->isVisible());
            about->SendCommand(IDOK);
            QTRY_VERIFY(!w.findChild<CAboutDlg*>());
            SelectIndex(w, IDC_TASK_LIST, 0);
            boxes.shown.clear();
            boxes.Answer(IDYES);
            Click(w, IDC_DELETE);
            QCOMPARE(w.m_nTaskCount, 1);
            QCOMPARE(boxes.shown.size(),
                     std::size_t(1));  // the question, no box that says it waits
            QVERIFY2(boxes.shown[0].text.starts_with("Delete the task '"),
                     boxes.shown[0].text.c_str());
            CloseHelp();
        });
        SetHelpFilePath({});
    }

    // A dialog that was open when the run began takes no input until it has ended: its buttons
    // would start waits of their own inside the run's.
    void aDialogOpenWhenTheRunBeganWaitsForIt() {
        WriteStore({Task("Long upload", "Mon Mar 22 14:06:00 1999")});
        CSchedulerDlg window;
        window.RegisterDialogRunner(kTypeMessage, [] { return std::make_unique<HeldRun>(); });
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            HeldRun::started = false;
            HeldRun::release = false;
            int cancels = 0;
            w.m_dlgComputerConfig.OnCommand(IDCANCEL, [&] {
                ++cancels;
                w.m_dlgComputerConfig.EndDialog(IDCANCEL);
            });
            WhenModal(IDD_COMPUTER_CONFIG, [&](CDialog& d) {
                w.SetClock([] { return kNow + 60; });
                QTimer watch;
                QObject::connect(&watch, &QTimer::timeout, &w, [&] {
                    if (!HeldRun::started || !w.RunUnderWay() || HeldRun::release) return;
                    watch.stop();
                    auto* cancel = d.GetDlgItem(IDCANCEL);
                    QTest::mouseClick(cancel, Qt::LeftButton);
                    QCOMPARE(cancels, 0);
                    HeldRun::release = true;
                });
                watch.start(50);
                w.OnTimer();  // the pass runs while the dialog is open
                QVERIFY(!w.RunUnderWay());
                QTest::mouseClick(d.GetDlgItem(IDCANCEL), Qt::LeftButton);
                QCOMPARE(cancels, 1);
            });
            w.SendCommand(ID_CONFIGURE_COMPUTER);
            QCOMPARE(cancels, 1);
        });
    }

    // The clock ticks only while the window can be seen, and shows the time again when it is.
    void theClockStopsWhileTheWindowCannotBeSeen() {
        CSchedulerDlg::SetTrayAvailability([] { return true; });
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            WindowClock* clock = w.Clock();
            QTRY_VERIFY(clock->IsTicking());
            w.OnRunInTray();
            QTRY_VERIFY(!clock->IsTicking());
            w.OnTrayIcon(123, 0x201);
            QTRY_VERIFY(clock->IsTicking());
            w.showMinimized();
            QTRY_VERIFY(!clock->IsTicking());
            w.showNormal();
            QTRY_VERIFY(clock->IsTicking());
            // Each second once, none left out.
            std::vector<QTime> seen;
            QElapsedTimer watched;
            watched.start();
            while (watched.elapsed() < 3300) {
                const QTime shown = QTime::fromString(
                    QString::fromStdString(w.GetDlgItemText(IDC_CLOCK)), "hh:mm:ss AP");
                if (seen.empty() || seen.back() != shown) seen.push_back(shown);
                QTest::qWait(20);
            }
            QVERIFY(seen.size() >= 3);
            for (std::size_t i = 1; i < seen.size(); ++i) QCOMPARE(seen[i - 1].secsTo(seen[i]), 1);
        });
    }
};

QTEST_MAIN(WindowStatusTest)
#include "window_status_test.moc"
