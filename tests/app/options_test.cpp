// The main window's Options and Configure commands on real widgets and real files: the two list
// exports, hiding in the system tray and the computer configuration.
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include "AppTestSupport.h"
#include "CaseTrace.h"
#include "DialogDriver.h"
#include "Help.h"
#include "NetworkReachability.h"
#include "NullSinkServer.h"
#include "ProcessStart.h"
#include "ResourceIds.h"
#include "SchedulerDlg.h"
#include "TaskListModel.h"
#include "TestTaskRow.h"
#include "TrayMenu.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture(const char* name) {
    return ReadFile(std::string(VANTRELL_FIXTURES) + "/" + name);
}

TaskRow Task(const std::string& title, const std::string& type, const std::string& status,
             const std::string& nextRun, const std::string& previousRun, const std::string& every,
             const std::string& unit, const std::string& exceptText) {
    return TestTaskRow({.title = title,
                        .type = type,
                        .nextRun = nextRun,
                        .status = status,
                        .previousRun = previousRun,
                        .every = every,
                        .unit = unit,
                        .exceptText = exceptText});
}

const std::vector<TaskRow> kTwoTasks = {
    Task("Backup of the photo album", kTypeAdvArchive, kStatusSuspended, "Tue Mar 23 09:30:00 1999",
         "Mon Mar 22 09:30:00 1999", "2", "Hour", "Skip Weekends"),
    Task("Mails", kTypeBasicArchive, kStatusOnSchedule, "Mon Mar 22 15:00:00 1999", kNotSet, "1",
         "Day", "No Exceptions"),
};

}  // namespace

class OptionsTest : public QObject {
    Q_OBJECT

    std::string m_base;
    std::string m_oldDir;
    std::string m_oldHome;

    std::string StorePath() const { return m_base + "/Programs/Archive.txt"; }

    void WriteStore(const std::vector<TaskRow>& tasks, const std::vector<std::string>& log = {},
                    const std::string& wakeDelay = "0") {
        SchedulerEngine engine;
        engine.m_strFormatTag = kFormatTag;
        engine.m_strSuspendAll = "No";
        engine.m_strWakeDelay = wakeDelay;
        engine.SetTaskCount(0);
        for (const TaskRow& row : tasks) engine.AppendTaskRow(row);
        engine.m_logLines = log;
        QVERIFY(engine.SaveStoreFile(StorePath()).ok);
    }

    // Runs the window modally; `step` acts on it once it is up, then Exit closes it.
    void RunWindow(CSchedulerDlg& window, std::function<void(CSchedulerDlg&)> step) {
        window.SetClock([] { return kNow; });
        auto ran = WhenModal(IDD_VANTRELL_DIALOG, [&](CDialog&) {
            step(window);
            window.SendCommand(ID_OPTIONS_EXIT);
        });
        window.DoModal();
        window.OnDestroy();
        QVERIFY(*ran);
    }

    // Chooses an export from the Options menu, types `path` and presses Save.
    static void Export(CSchedulerDlg& w, int command, int field, const std::string& path) {
        auto saved = WhenModal(IDD_SAVE_LISTS, [&](CDialog& d) {
            SetItemText(d, field, path);
            Click(d, IDC_SAVE_LISTS_SAVE);
        });
        w.SendCommand(command);
        QVERIFY(*saved);
    }

  private slots:
    void init() {
        m_base = MakeTempDir("vantrell-options");
        QVERIFY(!m_base.empty());
        fs::create_directories(m_base + "/Programs");
        fs::create_directories(m_base + "/home");
        setenv("VANTRELL_KEY_FILE", (m_base + "/store.key").c_str(), 1);
        m_oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", (m_base + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_base + "/config").c_str(), 1);
        m_oldDir = fs::current_path().string();
        fs::current_path(m_base + "/Programs");
        CSchedulerDlg::SetTrayAvailability({});
    }
    void cleanup() {
        CSchedulerDlg::SetTrayAvailability({});
        CloseHelp();
        setenv("HOME", m_oldHome.c_str(), 1);
        fs::current_path(m_oldDir);
        fs::remove_all(m_base);
    }

    // ---- list export ----

    void exportsMatchTheFixturesByteForByte() {
        WriteStore(kTwoTasks,
                   {"Sun, 03/21/1999, 11:59 PM :  Vantrell Shut Down",
                    "Mon, 03/22/1999, 08:00 AM : Ran Alarms Task 'Wake up' : Error Message: None"});
        const std::string tasks = m_base + "/tasks.txt";
        const std::string log = m_base + "/log.txt";
        WriteFile(tasks, "an older export, replaced without a question\n");
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            Export(w, ID_OPTIONS_SAVE_TASK_LIST, IDC_SAVE_TASK_LIST_PATH, tasks);
            Export(w, ID_OPTIONS_SAVE_ACTIVITY_LOG, IDC_SAVE_ACTIVITY_PATH, log);
        });
        QCOMPARE(ReadFile(tasks), Fixture("tasklist-two-tasks.txt"));
        QCOMPARE(ReadFile(log), Fixture("actlist-three-lines.txt"));
        QCOMPARE(boxes.Texts(), (std::vector<std::string>{"Task List saved to File: " + tasks,
                                                          "Activity List saved to File: " + log}));
        QCOMPARE(boxes.shown[0].caption, std::string("Vantrell"));
        // Nothing but the two files: no temporary file is left beside them.
        std::set<std::string> files;
        for (const auto& entry : fs::directory_iterator(m_base))
            if (entry.is_regular_file() && entry.path().filename() != "store.key")
                files.insert(entry.path().string());
        QCOMPARE(files, (std::set<std::string>{tasks, log}));
    }

    void anEmptyListGivesAnEmptyFile() {
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            // "~/" is the home directory, as in the tasks' paths.
            Export(w, ID_OPTIONS_SAVE_TASK_LIST, IDC_SAVE_TASK_LIST_PATH, "~/Tasklist.txt");
        });
        QCOMPARE(ReadFile(m_base + "/home/Tasklist.txt"), std::string());
        QCOMPARE(boxes.Texts(),
                 std::vector<std::string>{"Task List saved to File: ~/Tasklist.txt"});
    }

    void theDialogOffersTheDefaultOfItsModeWithTheFocusInIt() {
        CSaveListsDlg dlg;
        for (const char* mode : {"Task", "Activity", "Task"}) {
            const bool task = std::string(mode) == "Task";
            const int field = task ? IDC_SAVE_TASK_LIST_PATH : IDC_SAVE_ACTIVITY_PATH;
            const int other = task ? IDC_SAVE_ACTIVITY_PATH : IDC_SAVE_TASK_LIST_PATH;
            dlg.m_mode =
                task ? CSaveListsDlg::ListMode::TaskList : CSaveListsDlg::ListMode::ActivityLog;
            dlg.m_bSaved = true;
            auto ran = WhenModal(IDD_SAVE_LISTS, [&](CDialog& d) {
                QCOMPARE(ItemText(d, field),
                         m_base + (task ? "/home/Tasklist.txt" : "/home/ActList.txt"));
                QVERIFY(IsEnabled(d, field));
                QVERIFY(!IsEnabled(d, other));
                QCOMPARE(d.focusWidget(), d.GetDlgItem(field));
                QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
                QCOMPARE(d.focusWidget(), d.GetDlgItem(IDC_SAVE_LISTS_SAVE));
                QVERIFY(!dlg.m_bSaved);
                SetItemText(d, field, m_base + "/typed.txt");      // not offered again next time
                QTest::keyClick(d.focusWidget(), Qt::Key_Return);  // Enter on Save
            });
            dlg.DoModal();
            QVERIFY(*ran);
            QVERIFY(dlg.m_bSaved);
            QCOMPARE(task ? dlg.m_strTaskListPath : dlg.m_strActivityPath, m_base + "/typed.txt");
        }
        // The disabled field shows the path last used for the other export.
        dlg.m_mode = CSaveListsDlg::ListMode::ActivityLog;
        auto ran = WhenModal(IDD_SAVE_LISTS, [&](CDialog& d) {
            QCOMPARE(ItemText(d, IDC_SAVE_TASK_LIST_PATH), m_base + "/typed.txt");
            Click(d, IDC_SAVE_LISTS_CANCEL);
        });
        dlg.DoModal();
        QVERIFY(*ran);
        QVERIFY(!dlg.m_bSaved);
    }

    void cancelEscapeAndTheCloseBoxWriteNothing() {
        const std::vector<std::pair<const char*, std::function<void(CDialog&)>>> ways = {
            {"Cancel", [](CDialog& d) { Click(d, IDC_SAVE_LISTS_CANCEL); }},
            {"Escape", [](CDialog& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Escape); }},
            {"close box", [](CDialog& d) { d.close(); }},
            {"Enter in the path",
             [](CDialog& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Return); }},
        };
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            for (const auto& [name, close] : ways) {
                auto ran = WhenModal(IDD_SAVE_LISTS, [&close = close](CDialog& d) { close(d); });
                w.SendCommand(ID_OPTIONS_SAVE_ACTIVITY_LOG);
                QVERIFY2(*ran, name);
                QVERIFY2(!fs::exists(m_base + "/home/ActList.txt"), name);
            }
        });
        QCOMPARE(boxes.shown.size(), std::size_t(0));
    }

    void anUnwritablePathSaysWhyAndWritesNothing() {
        WriteStore(kTwoTasks);
        const std::string readOnly = m_base + "/read-only.txt";
        WriteFile(readOnly, "keep me\r\n");
        chmod(readOnly.c_str(), 0444);
        fs::create_directories(m_base + "/a-directory");
        struct Case {
            std::string path;
            std::string reason;
        };
        const std::vector<Case> cases = {
            {readOnly, "Permission denied"},
            {m_base + "/no-such-directory/tasks.txt", "No such file or directory"},
            {m_base + "/a-directory", "Is a directory"},
            {"", "No such file or directory"},
        };
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            for (const Case& c : cases) {
                const CaseTrace row("path '" + c.path + "'");
                boxes.shown.clear();
                Export(w, ID_OPTIONS_SAVE_TASK_LIST, IDC_SAVE_TASK_LIST_PATH, c.path);
                QCOMPARE(boxes.shown.size(), std::size_t(1));
                const std::string& text = boxes.shown[0].text;
                QVERIFY2(text.find(c.path + ": ") != std::string::npos, text.c_str());
                QVERIFY2(text.find(c.reason) != std::string::npos, text.c_str());
                QVERIFY2(text.find("saved to File") == std::string::npos, text.c_str());
                QVERIFY(boxes.shown[0].type & MB_ICONEXCLAMATION);
            }
        });
        QCOMPARE(ReadFile(readOnly), std::string("keep me\r\n"));
        QVERIFY(fs::is_empty(m_base + "/a-directory"));
        for (const auto& entry : fs::directory_iterator(m_base))
            QVERIFY2(entry.path().filename().string().find(".tmp") == std::string::npos,
                     entry.path().c_str());
    }

    // A result that ends in a line break (a failed start says "...directory\n") is inside its
    // log line; on disk that break is CR LF as every other, never a bare LF.
    void everyLineBreakOnDiskIsCrLf() {
        WriteStore({}, {"Mon, 03/22/1999, 08:00 AM : Ran Executable Task 'Tool' : Error Message: "
                        "Error = : No such file or directory\n",
                        "two\r\nlines"});
        const std::string log = m_base + "/log.txt";
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            Export(w, ID_OPTIONS_SAVE_ACTIVITY_LOG, IDC_SAVE_ACTIVITY_PATH, log);
        });
        QCOMPARE(ReadFile(log),
                 std::string("Mon, 03/22/1999, 08:00 AM : Ran Executable Task 'Tool' : Error "
                             "Message: Error = : No such file or directory\r\n\r\n"
                             "two\r\nlines\r\n"
                             "Mon, 03/22/1999, 02:05 PM :  Vantrell Started\r\n"));
    }

    // A directory that takes no new files cannot take the temporary file: an existing file in it
    // that may be written is written in place, longer or shorter than before, and keeps its
    // mode. A new file there, or a read-only one, is still refused. (The directory's mode is
    // taken at its word also for an administrator, so this holds when the tests run as root.)
    void aReadOnlyDirectoryTakesTheExportInPlace() {
        WriteStore(kTwoTasks);
        const std::string dir = m_base + "/read-only-dir";
        fs::create_directories(dir);
        const std::string tasks = dir + "/tasks.txt";
        const std::string log = dir + "/log.txt";
        const std::string readOnly = dir + "/read-only.txt";
        WriteFile(tasks, "short");
        WriteFile(log, std::string(5000, 'x'));
        WriteFile(readOnly, "keep me");
        chmod(tasks.c_str(), 0640);
        chmod(readOnly.c_str(), 0444);
        chmod(dir.c_str(), 0555);
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            Export(w, ID_OPTIONS_SAVE_TASK_LIST, IDC_SAVE_TASK_LIST_PATH, tasks);
            Export(w, ID_OPTIONS_SAVE_ACTIVITY_LOG, IDC_SAVE_ACTIVITY_PATH, log);
            Export(w, ID_OPTIONS_SAVE_ACTIVITY_LOG, IDC_SAVE_ACTIVITY_PATH, dir + "/new.txt");
            Export(w, ID_OPTIONS_SAVE_ACTIVITY_LOG, IDC_SAVE_ACTIVITY_PATH, readOnly);
        });
        chmod(dir.c_str(), 0755);
        QCOMPARE(boxes.shown.size(), std::size_t(4));
        QCOMPARE(boxes.shown[0].text, "Task List saved to File: " + tasks);
        QCOMPARE(boxes.shown[1].text, "Activity List saved to File: " + log);
        QVERIFY2(boxes.shown[2].text.find("read-only") != std::string::npos,
                 boxes.shown[2].text.c_str());
        QVERIFY2(boxes.shown[3].text.find("Permission denied") != std::string::npos,
                 boxes.shown[3].text.c_str());
        QCOMPARE(ReadFile(tasks), Fixture("tasklist-two-tasks.txt"));
        QCOMPARE(ReadFile(log), std::string("Mon, 03/22/1999, 02:05 PM :  Vantrell Started\r\n"));
        QCOMPARE(ReadFile(readOnly), std::string("keep me"));
        QCOMPARE(fs::status(tasks).permissions() & fs::perms::all,
                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        std::set<std::string> files;
        for (const auto& entry : fs::directory_iterator(dir)) files.insert(entry.path().string());
        QCOMPARE(files, (std::set<std::string>{tasks, log, readOnly}));
    }

    void aLinkIsWrittenThroughAndTheFileKeepsItsMode() {
        const std::string real = m_base + "/real.txt";
        const std::string link = m_base + "/link.txt";
        WriteFile(real, "old");
        chmod(real.c_str(), 0640);
        fs::create_symlink(real, link);
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            Export(w, ID_OPTIONS_SAVE_ACTIVITY_LOG, IDC_SAVE_ACTIVITY_PATH, link);
        });
        QVERIFY(fs::is_symlink(link));
        QCOMPARE(ReadFile(real), std::string("Mon, 03/22/1999, 02:05 PM :  Vantrell Started\r\n"));
        QCOMPARE(fs::status(real).permissions() & fs::perms::all,
                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }

    // ---- computer configuration ----

    void theDelayFieldAcceptsZeroToFiftyNine_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");  // empty: Apply accepts and closes
        QTest::addColumn<QString>("result");   // m_strDelay after Apply
        QTest::newRow("4") << "1"
                           << "1"
                           << "4"
                           << ""
                           << "4";
        QTest::newRow("0") << ""
                           << "0"
                           << "0"
                           << ""
                           << "0";
        QTest::newRow("59") << "3"
                            << "3"
                            << "59"
                            << ""
                            << "59";
        QTest::newRow("leading zero") << "3"
                                      << "3"
                                      << "07"
                                      << ""
                                      << "7";
        QTest::newRow("60") << "1"
                            << "1"
                            << "60"
                            << "Please enter an integer between 0 and 59."
                            << "1";
        QTest::newRow("-1") << "1"
                            << "1"
                            << "-1"
                            << "Please enter an integer between 0 and 59."
                            << "1";
        QTest::newRow("letters") << "1"
                                 << "1"
                                 << "four"
                                 << "Please enter an integer."
                                 << "1";
        QTest::newRow("empty") << "1"
                               << "1"
                               << ""
                               << "Please enter an integer."
                               << "1";
        QTest::newRow("not a number stored") << "soon"
                                             << "0"
                                             << "2"
                                             << ""
                                             << "2";
    }
    void theDelayFieldAcceptsZeroToFiftyNine() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, result);
        CComputerConfigDlg dlg;
        dlg.m_strDelay = stored.toStdString();
        MessageBoxScript boxes;
        auto ran = WhenModal(IDD_COMPUTER_CONFIG, [&](CDialog& d) {
            QCOMPARE(QString::fromStdString(ItemText(d, IDC_CONFIG_DELAY)), shown);
            SetItemText(d, IDC_CONFIG_DELAY, typed.toStdString());
            Click(d, IDC_CONFIG_APPLY);
            if (message.isEmpty()) return;
            QVERIFY(d.IsRunningModal());
            QCOMPARE(boxes.shown.size(), std::size_t(1));
            QCOMPARE(QString::fromStdString(boxes.shown[0].text), message);
            QCOMPARE(d.focusWidget(), d.GetDlgItem(IDC_CONFIG_DELAY));
            Click(d, IDC_CONFIG_CANCEL);
        });
        dlg.DoModal();
        QVERIFY(*ran);
        QCOMPARE(dlg.m_bApplied, message.isEmpty());
        if (message.isEmpty()) QCOMPARE(QString::fromStdString(dlg.m_strDelay), result);
    }

    void onlyApplyApplies() {
        const std::vector<std::pair<const char*, std::function<void(CDialog&)>>> ways = {
            {"Cancel", [](CDialog& d) { Click(d, IDC_CONFIG_CANCEL); }},
            {"Escape",
             [](CDialog& d) { QTest::keyClick(d.GetDlgItem(IDC_CONFIG_DELAY), Qt::Key_Escape); }},
            {"Enter",
             [](CDialog& d) { QTest::keyClick(d.GetDlgItem(IDC_CONFIG_DELAY), Qt::Key_Return); }},
            {"close box", [](CDialog& d) { d.close(); }},
        };
        for (const auto& [name, close] : ways) {
            CComputerConfigDlg dlg;
            dlg.m_strDelay = "1";
            auto ran = WhenModal(IDD_COMPUTER_CONFIG, [&close = close](CDialog& d) {
                SetItemText(d, IDC_CONFIG_DELAY, "4");
                d.GetDlgItem(IDC_CONFIG_DELAY)->setFocus();
                close(d);
            });
            dlg.DoModal();
            QVERIFY2(*ran, name);
            QVERIFY2(!dlg.IsRunningModal(), name);
            QVERIFY2(!dlg.m_bApplied, name);
        }
        // Enter checks the value as Apply does and stays open on a bad one.
        CComputerConfigDlg dlg;
        MessageBoxScript boxes;
        auto ran = WhenModal(IDD_COMPUTER_CONFIG, [&](CDialog& d) {
            SetItemText(d, IDC_CONFIG_DELAY, "75");
            QTest::keyClick(d.GetDlgItem(IDC_CONFIG_DELAY), Qt::Key_Return);
            QVERIFY(d.IsRunningModal());
            QCOMPARE(boxes.Texts(),
                     std::vector<std::string>{"Please enter an integer between 0 and 59."});
            Click(d, IDC_CONFIG_CANCEL);
        });
        dlg.DoModal();
        QVERIFY(*ran);
    }

    void focusOrderAndHelp() {
        SetHelpFilePath(VANTRELL_HELP_SOURCE);
        CComputerConfigDlg dlg;
        auto ran = WhenModal(IDD_COMPUTER_CONFIG, [&](CDialog& d) {
            for (int id :
                 {IDC_CONFIG_CANCEL, IDC_CONFIG_DELAY, IDC_CONFIG_HELP, IDC_CONFIG_APPLY,
                  IDC_CONFIG_START_AT_LOGIN, IDC_CONFIG_KEEP_CLOCK_TIME, IDC_CONFIG_CANCEL}) {
                QCOMPARE(d.focusWidget(), d.GetDlgItem(id));
                QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
            }
            Click(d, IDC_CONFIG_HELP);
            QVERIFY(HelpBrowser());
            QCOMPARE(HelpBrowser()->source().fragment(), QString("5"));
            Click(d, IDC_CONFIG_CANCEL);
        });
        dlg.DoModal();
        QVERIFY(*ran);
        CloseHelp();
        SetHelpFilePath({});
    }

    void configureComputerKeepsTheDelayAndSavesItAtShutdown() {
        WriteStore({}, {}, "1");
        SetHelpFilePath(VANTRELL_HELP_SOURCE);
        CSchedulerDlg window;
        RunWindow(window, [&](CSchedulerDlg& w) {
            auto refused = WhenModal(IDD_COMPUTER_CONFIG, [&](CDialog& d) {
                MessageBoxScript boxes;
                SetItemText(d, IDC_CONFIG_DELAY, "60");
                Click(d, IDC_CONFIG_APPLY);
                Click(d, IDC_CONFIG_CANCEL);
            });
            w.SendCommand(ID_CONFIGURE_COMPUTER);
            QVERIFY(*refused);
            QCOMPARE(w.m_strWakeDelay, std::string("1"));
            auto applied = WhenModal(IDD_COMPUTER_CONFIG, [&](CDialog& d) {
                QCOMPARE(ItemText(d, IDC_CONFIG_DELAY), std::string("1"));
                SetItemText(d, IDC_CONFIG_DELAY, "4");
                Click(d, IDC_CONFIG_APPLY);
            });
            w.SendCommand(ID_CONFIGURE_COMPUTER);
            QVERIFY(*applied);
            QCOMPARE(w.m_strWakeDelay, std::string("4"));
            w.SendCommand(ID_CONFIGURE_INTERNET);
            QVERIFY(HelpBrowser());
            QCOMPARE(HelpBrowser()->source().fragment(), QString("6"));
        });
        SchedulerEngine saved;
        saved.LoadStoreFile(StorePath());
        QCOMPARE(saved.m_strWakeDelay, std::string("4"));
        SetHelpFilePath({});
    }

    // ---- the day-step rule and the upcoming runs ----

    void keepClockTimeIsAChoiceOfTheProgramsSettings() {
        WriteStore({});
        const std::string conf = m_base + "/config/vantrell/vantrell.conf";
        {
            CSchedulerDlg window;
            QCOMPARE(int(window.GetDayStepRule()), int(DayStepRule::ElapsedTime));
            RunWindow(window, [&](CSchedulerDlg& w) {
                // Cancel keeps the rule; Apply with the box checked changes it and writes it.
                auto cancelled = WhenModal(IDD_COMPUTER_CONFIG, [&](CDialog& d) {
                    QVERIFY(!IsChecked(d, IDC_CONFIG_KEEP_CLOCK_TIME));
                    Click(d, IDC_CONFIG_KEEP_CLOCK_TIME);
                    Click(d, IDC_CONFIG_CANCEL);
                });
                w.SendCommand(ID_CONFIGURE_COMPUTER);
                QVERIFY(*cancelled);
                QCOMPARE(int(w.GetDayStepRule()), int(DayStepRule::ElapsedTime));
                QCOMPARE(ReadFile(conf), std::string("<missing>"));
                auto applied = WhenModal(IDD_COMPUTER_CONFIG, [&](CDialog& d) {
                    Click(d, IDC_CONFIG_KEEP_CLOCK_TIME);
                    Click(d, IDC_CONFIG_APPLY);
                });
                w.SendCommand(ID_CONFIGURE_COMPUTER);
                QVERIFY(*applied);
                QCOMPARE(int(w.GetDayStepRule()), int(DayStepRule::KeepClockTime));
            });
        }
        QVERIFY2(ReadFile(conf).find("keepClockTime=true") != std::string::npos,
                 ReadFile(conf).c_str());
        // The next start takes it up, and the box shows it.
        CSchedulerDlg again;
        QCOMPARE(int(again.GetDayStepRule()), int(DayStepRule::KeepClockTime));
        RunWindow(again, [&](CSchedulerDlg& w) {
            auto shown = WhenModal(IDD_COMPUTER_CONFIG, [&](CDialog& d) {
                QVERIFY(IsChecked(d, IDC_CONFIG_KEEP_CLOCK_TIME));
                Click(d, IDC_CONFIG_CANCEL);
            });
            w.SendCommand(ID_CONFIGURE_COMPUTER);
            QVERIFY(*shown);
        });
    }

    void upcomingRunsListEveryTasksRunsOfTheWeekInTimeOrder() {
        TaskRow reports =
            Task("Reports", kTypeBasicArchive, kStatusOnSchedule, "Mon Mar 22 16:00:00 1999",
                 kNotSet, "12", "Hour", "Except Weekends, ");
        reports[ExceptOn] = "1";
        reports[ExceptCodes] = "1";
        WriteStore({kTwoTasks[0], kTwoTasks[1], reports});
        CSchedulerDlg window;
        RunWindow(window, [&](CSchedulerDlg& w) {
            auto shown = WhenModal(IDD_UPCOMING_RUNS, [&](CDialog& d) {
                auto* list = d.GetDlgItemAs<QTreeWidget>(IDC_UPCOMING_LIST);
                QVERIFY(list);
                // Mails daily at 15:00 from today: 7; Reports twice a day: 14, four of them on
                // the weekend and skipped. The suspended backup makes none.
                QCOMPARE(list->topLevelItemCount(), 21);
                auto line = [&](int i) {
                    const QTreeWidgetItem* item = list->topLevelItem(i);
                    return item->text(0) + " | " + item->text(1) + " | " + item->text(2) + " | " +
                           item->text(3);
                };
                QCOMPARE(line(0), "Mon, 03/22/99, 03:00 PM | Mails | Basic Archive | ");
                QCOMPARE(line(1), "Mon, 03/22/99, 04:00 PM | Reports | Basic Archive | ");
                QCOMPARE(line(2), "Tue, 03/23/99, 04:00 AM | Reports | Basic Archive | ");
                QStringList skipped;
                for (int i = 0; i < list->topLevelItemCount(); ++i) {
                    QVERIFY(list->topLevelItem(i)->text(1) != "Backup of the photo album");
                    if (!list->topLevelItem(i)->text(3).isEmpty())
                        skipped << list->topLevelItem(i)->text(0);
                }
                QCOMPARE(skipped,
                         QStringList({"Sat, 03/27/99, 04:00 AM", "Sat, 03/27/99, 04:00 PM",
                                      "Sun, 03/28/99, 04:00 AM", "Sun, 03/28/99, 04:00 PM"}));
                QCOMPARE(line(20), "Mon, 03/29/99, 04:00 AM | Reports | Basic Archive | ");
                Click(d, IDC_UPCOMING_CLOSE);
            });
            w.SendCommand(ID_OPTIONS_UPCOMING_RUNS);
            QVERIFY(*shown);
            // Nothing it shows changed the table.
            QCOMPARE(w.m_taskTable[1][NextRun], std::string("Mon Mar 22 15:00:00 1999"));
            // With scheduling stopped it says so.
            w.m_strSuspendAll = "Yes";
            auto stopped = WhenModal(IDD_UPCOMING_RUNS, [&](CDialog& d) {
                QVERIFY(ItemText(d, IDC_UPCOMING_NOTE).find("Stop All") != std::string::npos);
                QTest::keyClick(d.GetDlgItem(IDC_UPCOMING_LIST), Qt::Key_Escape);
            });
            w.SendCommand(ID_OPTIONS_UPCOMING_RUNS);
            QVERIFY(*stopped);
            w.m_strSuspendAll = "No";
        });
    }

    // A download due while the computer has no network waits for it, then runs once.
    void aDownloadDueWithoutANetworkRunsWhenItComesBack() {
        WriteStore({Task("Page", kTypeWww, kStatusOnSchedule, "Mon Mar 22 14:06:00 1999", kNotSet,
                         "1", "Day", "No Exceptions")});
        bool online = false;
        NetworkReachability::SetOverride([&online] { return online; });
        std::time_t now = kNow;
        CSchedulerDlg window;
        int runs = 0;
        window.ReplaceRunner(kTypeWww, [&runs](const TaskRow&, const std::string&) {
            ++runs;
            return std::string("No Error");
        });
        RunWindow(window, [&](CSchedulerDlg& w) {
            w.SetClock([&now] { return now; });
            now = kNow + 60;  // 14:06: due, no network
            w.CheckTasks();
            QCOMPARE(runs, 0);
            QCOMPARE(w.HeldTaskTitles(), std::vector<std::string>{"Page"});
            now += 120;  // 14:08: back
            online = true;
            w.CheckTasks();
            QCOMPARE(runs, 1);
            const std::size_t n = w.m_logLines.size();
            QVERIFY2(w.m_logLines[n - 2].find(
                         "Held WWW Task 'Page' : held 2 min for the network") != std::string::npos,
                     w.m_logLines[n - 2].c_str());
            QVERIFY(w.m_logLines[n - 1].find("Ran WWW Task 'Page'") != std::string::npos);
            now += 30;
            w.CheckTasks();
            QCOMPARE(runs, 1);
        });
        NetworkReachability::SetOverride({});
    }

    // ---- system tray ----

    void theFourButtonEventsRestoreAndTheRestAreIgnored() {
        CSchedulerDlg::SetTrayAvailability([] { return true; });
        WriteStore({Task("Every minute", kTypeMessage, kStatusOnSchedule,
                         "Mon Mar 22 14:06:00 1999", kNotSet, "1", "Minute", "No Exceptions")});
        std::time_t now = kNow;
        CSchedulerDlg window;
        window.ReplaceRunner(kTypeMessage,
                             [](const TaskRow&, const std::string&) { return "No Error"; });
        auto ran = WhenModal(IDD_VANTRELL_DIALOG, [&](CDialog&) {
            CSchedulerDlg& w = window;
            struct Event {
                int id;
                int message;
                bool restores;
            };
            const std::vector<Event> events = {
                {123, 0x200, false}, {123, 0x202, false}, {123, 0x205, false},
                {123, 0x207, false}, {124, 0x201, false}, {123, 0x201, true},
                {123, 0x203, true},  {123, 0x204, false}, {123, 0x206, false},
            };
            for (const Event& e : events) {
                const CaseTrace row("icon " + std::to_string(e.id) + ", message " +
                                    std::to_string(e.message));
                w.SendCommand(ID_OPTIONS_RUN_HIDDEN);
                QVERIFY(!w.isVisible());
                QVERIFY(w.TrayIcon());
                QCOMPARE(w.TrayIcon()->toolTip(), QString("Vantrell"));
                QVERIFY(w.TrayIcon()->isVisible());
                QCOMPARE(w.OnTrayIcon(e.id, e.message), 0);
                QCOMPARE(w.isVisible(), e.restores);
                QCOMPARE(w.TrayIcon()->isVisible(), !e.restores);
                if (!e.restores) w.OnTrayIcon(123, 0x201);
                QVERIFY(w.isVisible());
            }
            // What the desktop reports: left clicks and double-clicks restore; the middle button
            // does not, nor does the right one, which opens the icon's menu.
            for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick}) {
                w.SendCommand(ID_OPTIONS_RUN_HIDDEN);
                emit w.TrayIcon()->activated(QSystemTrayIcon::MiddleClick);
                emit w.TrayIcon()->activated(QSystemTrayIcon::Context);
                QVERIFY(!w.isVisible());
                emit w.TrayIcon()->activated(reason);
                QVERIFY(w.isVisible());
            }
            // Hidden, the scheduler goes on: the due task runs and its line is there on return.
            w.SendCommand(ID_OPTIONS_RUN_HIDDEN);
            QVERIFY(w.SchedulerTimer()->isActive());
            const std::size_t lines = w.m_logLines.size();
            now += 60;
            w.OnTimer();
            QCOMPARE(w.m_logLines.size(), lines + 1);
            w.OnTrayIcon(123, 0x201);
            QVERIFY(w.isVisible());
            QCOMPARE(w.ActivityLog()->rowCount(), int(lines + 1));
            QVERIFY(w.m_logLines.back().ends_with(
                "Ran Message Task 'Every minute' : Error Message: No Error"));
            w.SendCommand(ID_OPTIONS_EXIT);
        });
        window.SetClock([&] { return now; });
        window.DoModal();
        window.OnDestroy();
        QVERIFY(*ran);
    }

    // The tray icon's menu: "Show Vantrell" and "Exit" always, "Stop alarm" while an alarm of
    // this program plays (a real helper on a real sound server's null sink), and it stops it
    // without bringing the window back.
    void theTrayMenuStopsAPlayingAlarm() {
        CSchedulerDlg::SetTrayAvailability([] { return true; });
        NullSinkServer sound(m_base + "/pulse");
        QVERIFY(sound.Up());
        fs::create_directories(m_base + "/run");
        chmod((m_base + "/run").c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", (m_base + "/run").c_str(), 1);
        fs::create_directories(m_base + "/bin");
        fs::create_symlink("/usr/bin/paplay", m_base + "/bin/paplay");
        const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (m_base + "/bin:/usr/bin:/bin").c_str(), 1);
        const std::string programs = m_base + "/Programs";

        CSchedulerDlg window;
        window.SetClock([] { return kNow; });
        auto ran = WhenModal(IDD_VANTRELL_DIALOG, [&](CDialog&) {
            CSchedulerDlg& w = window;
            w.SendCommand(ID_OPTIONS_RUN_HIDDEN);
            TrayMenu* menu = w.TrayIconMenu();
            QVERIFY(menu);
            QCOMPARE(w.TrayIcon()->contextMenu(), static_cast<QMenu*>(menu));
            QStringList entries;
            for (QAction* action : menu->actions())
                if (!action->isSeparator()) entries << action->text();
            QCOMPARE(entries, QStringList({"Show Vantrell", "Stop alarm", "Exit"}));
            QVERIFY(!menu->StopAlarmAction()->isVisible());

            QVERIFY(platform::StartDetached(
                        {VANTRELL_HELPER, "-cp", programs, "Alarm", m_base, "0", "3"})
                        .started);
            QTRY_VERIFY_WITH_TIMEOUT(menu->StopAlarmAction()->isVisible(), 30000);
            QTRY_COMPARE_WITH_TIMEOUT(sound.Streams(), 1, 30000);
            menu->StopAlarmAction()->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(sound.Streams(), 0, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!menu->StopAlarmAction()->isVisible(), 10000);
            QVERIFY(ReadFile(programs + "/runs.log")
                        .ends_with(" Alarms Task: sound 0 for 120 s stopped\n"));
            QVERIFY(!w.isVisible());

            menu->ShowAction()->trigger();
            QVERIFY(w.isVisible());
            QVERIFY(!w.TrayIcon()->isVisible());
            w.SendCommand(ID_OPTIONS_RUN_HIDDEN);
            menu->ExitAction()->trigger();
        });
        window.DoModal();
        QVERIFY(*ran);
        // Exit from the menu is the window's Exit: the tasks are saved and the log says so.
        SchedulerEngine saved;
        saved.LoadStoreFile(StorePath());
        QVERIFY(saved.m_logLines.back().ends_with(" Vantrell Shut Down"));
        window.OnDestroy();
        setenv("PATH", path.c_str(), 1);
        unsetenv("XDG_RUNTIME_DIR");
    }

    void withoutATrayTheWindowStaysAndSaysWhy() {
        CSchedulerDlg::SetTrayAvailability([] { return false; });
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            w.SendCommand(ID_OPTIONS_RUN_HIDDEN);
            QVERIFY(w.isVisible());
            QVERIFY(!w.IsHiddenInTray());
            QCOMPARE(boxes.shown.size(), std::size_t(1));
            QVERIFY(boxes.shown[0].text.find("no system tray") != std::string::npos);
        });
    }
};

QTEST_MAIN(OptionsTest)
#include "options_test.moc"
