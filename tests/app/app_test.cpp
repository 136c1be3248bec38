// The main window from start-up to shutdown, on a temporary base directory with a store file.
#include "MainWindowFixture.h"

class AppTest : public MainWindowFixture {
    Q_OBJECT

  private slots:
    void init() { SetUpBase(); }
    void cleanup() { TearDownBase(); }

    void startUpShowsTheStoreAndLogsTheStart() {
        WriteStore({Task("Later", kTypeMessage, "Tue Mar 23 09:00:00 1999"),
                    Task("Sooner", kTypeMessage, "Mon Mar 22 18:00:00 1999"),
                    Task("Soonest", kTypeMessage, "Mon Mar 22 15:00:00 1999")},
                   "No", {"an old line"});
        CSchedulerDlg window;
        RunWindow(window, [&](CSchedulerDlg& w) {
            QCOMPARE(w.m_strSystemMessages,
                     std::string("\n Welcome Back \n You have 3 Scheduled Tasks\n"
                                 "All Tasks will Run as per Task Status"));
            QCOMPARE(w.GetDlgItemText(IDC_SYSTEM_MESSAGES), w.m_strSystemMessages);
            QCOMPARE(w.m_strWorkDir, m_base + "/Programs");
            QCOMPARE(w.m_strBaseDir, m_base);
            QCOMPARE(w.TaskList()->rowCount(), 3);
            QCOMPARE(w.TaskList()->Line(0)[0], std::string("Soonest"));
            QCOMPARE(w.TaskList()->Line(0)[3], std::string("Mon, 03/22/99, 03:00 PM"));
            QCOMPARE(w.TaskList()->Line(0)[4], std::string("No Previous Run"));
            QCOMPARE(w.TaskList()->Line(0)[5], std::string("Every 1 Days"));
            QCOMPARE(w.ActivityLog()->rowCount(), 2);
            QCOMPARE(w.m_logLines.back(),
                     std::string("Mon, 03/22/1999, 02:05 PM :  Vantrell Started"));
            QVERIFY(w.SchedulerTimer()->isActive());
            // Commands this build does not have are greyed out; FTP and the archive kinds are
            // there.
            QVERIFY(FindMenuAction(*w.GetMenu(), ID_INTERNET_FTP)->isEnabled());
            QVERIFY(FindMenuAction(*w.GetMenu(), ID_OPTIONS_SAVE_TASK_LIST)->isEnabled());
            QVERIFY(FindMenuAction(*w.GetMenu(), ID_ARCHIVE_BASIC)->isEnabled());
            QVERIFY(FindMenuAction(*w.GetMenu(), ID_OPTIONS_EXIT)->isEnabled());
            QCOMPARE(w.SchedulerTimer()->interval(), 30000);
        });
        auto saved = LoadSaved();
        QCOMPARE(saved->m_logLines.size(), std::size_t(3));
        QCOMPARE(saved->m_logLines.back(),
                 std::string("Mon, 03/22/1999, 02:05 PM :  Vantrell Shut Down"));
    }

    void startUpSaysOnceWhichRunsItPassedOver() {
        // Daily tasks last due days ago: three passed-over runs of one (due today at 10:00,
        // yesterday and the day before), none of a suspended one, nothing of one not yet due.
        WriteStore({Task("Backup", kTypeMessage, "Sat Mar 20 10:00:00 1999"),
                    Task("Paused", kTypeMessage, "Sat Mar 20 10:00:00 1999"),
                    Task("Later", kTypeMessage, "Mon Mar 22 18:00:00 1999")});
        {
            SchedulerEngine engine;
            QVERIFY(engine.LoadStoreFile(StorePath()).outcome != StoreOutcome::Damaged);
            engine.m_taskTable[2][TaskStatus] = kStatusSuspended;
            QVERIFY(engine.SaveStoreFile(StorePath()).ok);
        }
        CSchedulerDlg window;
        RunWindow(window, [&](CSchedulerDlg& w) {
            const std::string summary =
                "\n Welcome Back \n You have 3 Scheduled Tasks\nAll Tasks will Run as per Task "
                "Status"
                "\n Vantrell was not running when these runs were due; they were passed over:"
                "\n 'Backup': 3 runs";
            QCOMPARE(w.m_strSystemMessages, summary);
            QCOMPARE(w.GetDlgItemText(IDC_SYSTEM_MESSAGES), summary);
            // Nothing was run for them, and a later pass does not repeat the summary.
            QCOMPARE(w.m_logLines.size(), std::size_t(1));
            w.SetClock([] { return kNow + 4 * 86400; });
            w.OnTimer();
            QCOMPARE(w.m_strSystemMessages, summary);
        });
    }

    void theWindowIsUpWithItsTasksBeforeTheStartUpPassRuns() {
        // A slow run at start-up must not keep the window away.
        WriteStore({Task("Upload", kTypeMessage, "Mon Mar 22 14:05:00 1999"),
                    Task("Later", kTypeMessage, "Mon Mar 22 15:05:00 1999")});
        CSchedulerDlg window;
        bool visible = false;
        int listed = 0;
        window.ReplaceRunner(kTypeMessage, [&](const TaskRow&, const std::string&) {
            visible = window.isVisible();
            listed = window.TaskList()->rowCount(QModelIndex());
            return std::string("None");
        });
        RunWindow(window, [&](CSchedulerDlg&) {
            QVERIFY(visible);
            QVERIFY(listed >= 2);
        });
    }

    void startUpSummaryKeepsWhatItPassedOverWhenATickComesDuringItsRun() {
        // A task due at start-up whose run outlasts a tick of timer 1 (a slow upload, a long
        // wake delay): the tick finds the pass under way, and the summary still names the runs
        // passed over before that run.
        WriteStore({Task("Backup", kTypeMessage, "Sat Mar 20 10:00:00 1999"),
                    Task("Upload", kTypeMessage, "Mon Mar 22 14:05:00 1999")});
        CSchedulerDlg window;
        int ticks = 0;
        window.ReplaceRunner(kTypeMessage, [&](const TaskRow&, const std::string&) {
            ++ticks;
            window.OnTimer();
            return std::string("None");
        });
        RunWindow(window, [&](CSchedulerDlg& w) {
            QCOMPARE(ticks, 1);
            QCOMPARE(w.m_strSystemMessages,
                     std::string("\n Welcome Back \n You have 2 Scheduled Tasks\n"
                                 "All Tasks will Run as per Task Status"
                                 "\n Vantrell was not running when these runs were due; they "
                                 "were passed over:\n 'Backup': 3 runs"));
        });
    }

    void startUpNamesTheFtpPasswordsItCannotOpenUntilTheyAreTypedAgain() {
        // "Upload" is protected under a key that is gone by the next start; "Other" under the
        // key the window finds.
        auto ftp = [](const std::string& title, const std::string& password) {
            TaskRow row = Task(title, kTypeFtp, "Tue Mar 23 09:00:00 1999");
            row[Param1] = "127.0.0.1";
            row[Param2] = "remote.txt";
            row[Param3] = "local.txt";
            row[Param5] = "0";
            row[Param6] = "1";
            row[Param7] = "true";
            row[Param8] = password;
            row[Param9] = "kim";
            return row;
        };
        const std::string key = m_base + "/store.key", lost = m_base + "/lost.key";
        setenv("VANTRELL_KEY_FILE", lost.c_str(), 1);
        WriteStore({ftp("Upload", "first secret")});
        setenv("VANTRELL_KEY_FILE", key.c_str(), 1);
        {
            SchedulerEngine engine;
            QVERIFY(engine.LoadStoreFile(StorePath()).outcome == StoreOutcome::Loaded);
            engine.AppendTaskRow(ftp("Other", "other secret"));
            QVERIFY(engine.SaveStoreFile(StorePath()).ok);
        }
        {
            CSchedulerDlg window;
            RunWindow(window, [&](CSchedulerDlg& w) {
                const std::string expected =
                    "\n Welcome Back \n You have 2 Scheduled Tasks\n"
                    "All Tasks will Run as per Task Status"
                    "\n These FTP tasks' passwords could not be opened; edit each task and enter "
                    "its "
                    "password again:\n 'Upload': " +
                    key + ": the key does not open this password";
                QCOMPARE(w.m_strSystemMessages, expected);
                QCOMPARE(w.GetDlgItemText(IDC_SYSTEM_MESSAGES), expected);
                QVERIFY(w.m_strSystemMessages.find("vtpw1:") == std::string::npos);
                // The edit with the password typed again mends it.
                QCOMPARE(w.m_taskTable.cell(1, TaskTitle), std::string("Upload"));
                SelectIndex(w, IDC_TASK_LIST, 0);
                WhenModal(IDD_FTP, [&](CDialog& d) {
                    SetItemText(d, IDC_FTP_PASSWORD, "typed again");
                    WhenModal(IDD_SCHEDULE, [](CDialog& s) {
                        SetItemText(s, IDC_SCHED_START_HOUR, "11");  // 11 PM, not due now
                        Click(s, IDC_SCHED_APPLY);
                    });
                    Click(d, IDC_FTP_SCHEDULE);
                });
                w.SendCommand(IDC_EDIT);
            });
        }
        // Saved under the key there is, and not named again.
        auto saved = LoadSaved();
        QCOMPARE(saved->TakeSealedPasswords().size(), std::size_t(0));
        std::set<std::string> passwords;
        for (int row = 1; row <= saved->m_nTaskCount; ++row)
            passwords.insert(saved->m_taskTable.cell(row, Param8));
        QCOMPARE(passwords, (std::set<std::string>{"typed again", "other secret"}));
        QVERIFY(ReadFile(StorePath()).find("typed again") == std::string::npos);
        CSchedulerDlg again;
        RunWindow(again, [](CSchedulerDlg& w) {
            QVERIFY(w.m_strSystemMessages.find("could not be opened") == std::string::npos);
        });
    }

    void aWorkingDirectoryOfAnyLengthWorks() {
        std::string deep = m_base;
        for (int i = 0; i < 12; ++i) deep += "/a-rather-long-directory-name-" + std::to_string(i);
        fs::create_directories(deep + "/Programs");
        fs::current_path(deep + "/Programs");
        CSchedulerDlg window;
        RunWindow(window, [&](CSchedulerDlg& w) {
            QVERIFY(w.m_strWorkDir.size() > 300);
            QCOMPARE(w.m_strBaseDir, deep);
        });
        QVERIFY(fs::exists(deep + "/Programs/Archive.txt"));
    }

    void everyWayOfClosingLogsAndSaves() {
        const std::vector<std::pair<const char*, std::function<void(CSchedulerDlg&)>>> ways = {
            {"Exit", [](CSchedulerDlg& w) { w.SendCommand(ID_OPTIONS_EXIT); }},
            {"Escape", [](CSchedulerDlg& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
            {"close box", [](CSchedulerDlg& w) { w.close(); }},
        };
        for (const auto& [name, close] : ways) {
            fs::remove(StorePath());
            CSchedulerDlg window;
            RunWindow(
                window, [](CSchedulerDlg&) {}, close);
            auto saved = LoadSaved();
            QVERIFY2(saved->m_logLines.size() == 2, name);
            QVERIFY2(saved->m_logLines.back().ends_with(" Vantrell Shut Down"), name);
        }
        // The next start appends its start line after the shut-down line.
        CSchedulerDlg window;
        RunWindow(window, [](CSchedulerDlg& w) {
            QCOMPARE(w.m_logLines.size(), std::size_t(3));
            QVERIFY(w.m_logLines[1].ends_with(" Vantrell Shut Down"));
            QVERIFY(w.m_logLines[2].ends_with(" Vantrell Started"));
        });
    }

    void suspendedStoreStillMakesTheStartUpPassButNotTheTimerPass() {
        // A message task due now: without a runner for its kind it is passed over, but its next
        // run moves on, which shows that the pass ran.
        WriteStore({Task("Due", kTypeMessage, "Mon Mar 22 14:05:00 1999"),
                    Task("Next", kTypeMessage, "Mon Mar 22 14:06:00 1999")},
                   "Yes");
        CSchedulerDlg window;
        RunWindow(window, [](CSchedulerDlg& w) {
            QCOMPARE(w.m_strSystemMessages,
                     std::string("\n Welcome Back \n You have 2 Scheduled Tasks\n"
                                 "All Scheduling is Suspended by User"));
            QCOMPARE(w.m_taskTable.cell(2, PreviousRun), std::string("Mon Mar 22 14:05:00 1999"));
            // Timer passes do nothing while suspended...
            w.SetClock([] { return kNow + 60; });
            w.OnTimer();
            QCOMPARE(w.m_taskTable.cell(1, NextRun), std::string("Mon Mar 22 14:06:00 1999"));
            // ... nor while a task is edited; after Resume all they run.
            w.OnResumeAll();
            w.m_bPassesHeld = true;
            w.OnTimer();
            QCOMPARE(w.m_taskTable.cell(1, NextRun), std::string("Mon Mar 22 14:06:00 1999"));
            w.m_bPassesHeld = false;
            w.OnTimer();
            QCOMPARE(w.m_taskTable.cell(1, PreviousRun), std::string("Mon Mar 22 14:06:00 1999"));
        });
    }

    void theWakeDelayKeepsTheWindowAliveAndAllowsNoSecondPass() {
        WriteStore({Task("Due", kTypeBasicArchive, "Mon Mar 22 14:06:00 1999"),
                    Task("Other", kTypeBasicArchive, "Mon Mar 22 14:30:00 1999")});
        CSchedulerDlg window;
        RunWindow(window, [](CSchedulerDlg& w) {
            w.m_strWakeDelay = "2";  // the wait lasts between 2 and 3 seconds
            w.SetClock([] { return kNow + 60; });
            bool sawPassRunning = false;
            std::set<std::string> clockTexts;  // what the clock showed while the pass waited
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, &w, [&] {
                if (w.PassInProgress()) clockTexts.insert(w.GetDlgItemText(IDC_CLOCK));
            });
            watch.start(100);
            QTimer::singleShot(1500, &w, [&] {
                // Timer events still arrive, and a second pass or a command that changes the
                // table does nothing.
                sawPassRunning = w.PassInProgress();
                w.OnTimer();
                SelectIndex(w, IDC_TASK_LIST, 1);
                w.OnDelete();
            });
            w.OnTimer();
            QVERIFY(sawPassRunning);
            QVERIFY(clockTexts.size() >= 2);  // the clock ticked during the wait
            QCOMPARE(w.m_nTaskCount, 2);
            QCOMPARE(std::count_if(
                         w.m_logLines.begin(), w.m_logLines.end(),
                         [](const std::string& l) { return l.find("'Due'") != std::string::npos; }),
                     1);
        });
    }

    void aLongRunGoesToAWorkerWhileTheWindowStaysAlive() {
        WriteStore({Task("Due", kTypeMessage, "Mon Mar 22 14:06:00 1999"),
                    Task("Other", kTypeMessage, "Mon Mar 22 14:30:00 1999")});
        CSchedulerDlg window;
        window.RegisterDialogRunner(kTypeMessage, [] { return std::make_unique<SlowStandIn>(); });
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            const std::thread::id uiThread = std::this_thread::get_id();
            SlowStandIn::started = false;
            SlowStandIn::release = false;
            w.m_strWakeDelay = "0";
            w.SetClock([] { return kNow + 60; });
            std::set<std::string> clockTexts;  // what the clock showed while the task ran
            bool checkedDuringRun = false;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, &w, [&] {
                if (!w.PassInProgress() || !SlowStandIn::started || SlowStandIn::release) return;
                clockTexts.insert(w.GetDlgItemText(IDC_CLOCK));
                if (clockTexts.size() < 3) return;
                // The clock has ticked twice during the run. A timer pass and a click on Delete
                // do nothing now; then the run may end.
                w.OnTimer();
                SelectIndex(w, IDC_TASK_LIST, 1);
                Click(w, IDC_DELETE);
                checkedDuringRun = w.m_nTaskCount == 2;
                SlowStandIn::release = true;
            });
            watch.start(100);
            w.OnTimer();
            watch.stop();
            SlowStandIn::release = true;

            QVERIFY(checkedDuringRun);
            QVERIFY(SlowStandIn::ranOn != uiThread);
            QTRY_VERIFY(SlowStandIn::postedOn == uiThread);
            // The task's own question, then the box that says why Delete waits.
            QCOMPARE(boxes.Texts().size(), std::size_t(2));
            QCOMPARE(boxes.Texts()[0], std::string("Halfway"));
            QVERIFY(boxes.Texts()[1].find("\"Delete\" can be used when the run has finished") !=
                    std::string::npos);
            // One run, logged once, with the result the worker left.
            QCOMPARE(std::count_if(
                         w.m_logLines.begin(), w.m_logLines.end(),
                         [](const std::string& l) { return l.find("'Due'") != std::string::npos; }),
                     1);
            QVERIFY(w.m_logLines.back().ends_with(
                "Ran Message Task 'Due' : Error Message: Slow run done"));
            QCOMPARE(w.m_taskTable.cell(1, TaskTitle),
                     std::string("Due"));  // sorted at the next pass
            QCOMPARE(w.m_taskTable.cell(1, PreviousRun), std::string("Mon Mar 22 14:06:00 1999"));
            // Once the run is over, Delete works again.
            SelectIndex(w, IDC_TASK_LIST, 1);
            boxes.Answer(IDYES);
            Click(w, IDC_DELETE);
            QCOMPARE(w.m_nTaskCount, 1);

            // A dialog's Test runs the same way, with a busy cursor, and shows the result when
            // the run is over.
            SlowStandIn dialog;
            SlowStandIn::ranOn = uiThread;
            std::optional<Qt::CursorShape> cursorDuringRun;
            boxes.onShow = [&](const MessageBoxRequest&) {
                if (!cursorDuringRun && QApplication::overrideCursor())
                    cursorDuringRun = QApplication::overrideCursor()->shape();
            };
            dialog.OnTest("No Error");
            boxes.onShow = nullptr;
            QCOMPARE(cursorDuringRun, std::optional<Qt::CursorShape>(Qt::WaitCursor));
            QVERIFY(!QApplication::overrideCursor());
            QVERIFY(SlowStandIn::ranOn != uiThread);
            QVERIFY2(boxes.Texts().back().ends_with(" failed: Slow run done"),
                     boxes.Texts().back().c_str());
        });
    }

    void commandsOnTheSelectedTask() {
        WriteStore({Task("One", kTypeMessage, "Mon Mar 22 15:00:00 1999"),
                    Task("Two", kTypeMessage, "Mon Mar 22 16:00:00 1999"),
                    Task("Three", kTypeMessage, "Mon Mar 22 17:00:00 1999")});
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            auto* list = w.findChild<QTreeView*>("taskList");
            QVERIFY(list);
            // Nothing selected: the commands do nothing and say nothing.
            w.SendCommand(IDC_DELETE);
            w.SendCommand(IDC_SUSPEND);
            QCOMPARE(w.m_nTaskCount, 3);
            QVERIFY(boxes.shown.empty());

            SelectIndex(w, IDC_TASK_LIST, 1);
            w.SendCommand(IDC_SUSPEND);
            QCOMPARE(w.m_taskTable.cell(2, TaskStatus), std::string(kStatusSuspended));
            SelectIndex(w, IDC_TASK_LIST, 1);
            w.m_taskTable.cell(2, RunMode) = "1";
            w.m_taskTable.cell(2, EndOn) = "1";
            w.SendCommand(IDC_SCHEDULE);
            QCOMPARE(w.m_taskTable.cell(2, TaskStatus), std::string(kStatusOnSchedule));
            QCOMPARE(w.m_taskTable.cell(2, RunMode), std::string("0"));
            QCOMPARE(w.m_taskTable.cell(2, EndOn), std::string("0"));
            SelectIndex(w, IDC_TASK_LIST, 1);
            boxes.Answer(IDYES);
            w.SendCommand(IDC_DELETE);
            QCOMPARE(w.m_strTaskCount, std::string("2"));
            QCOMPARE(w.m_taskTable.cell(2, TaskTitle), std::string("Three"));
            QCOMPARE(w.m_taskTable[3], NoDataRow());
            QCOMPARE(w.TaskList()->rowCount(), 2);

            w.SendCommand(IDC_STOP_ALL);
            QCOMPARE(w.GetDlgItemText(IDC_SYSTEM_MESSAGES),
                     std::string("\n All Scheduling is Suspended by User"));
            QCOMPARE(w.m_strSuspendAll, std::string("Yes"));
            w.SendCommand(IDC_RESUME_ALL);
            QCOMPARE(w.GetDlgItemText(IDC_SYSTEM_MESSAGES),
                     std::string("\n All Tasks will Run as per Task Status"));

            // A click that leaves nothing selected gets the hint.
            list->selectionModel()->clearSelection();
            w.OnClickTaskList();
            w.SendCommand(ID_HELP_UNINSTALL);
            QCOMPARE(
                boxes.Texts(),
                (std::vector<std::string>{
                    "Delete the task 'Two'?",
                    "Please use a 'Mouse Click' on the 'Task Title' to select a Task",
                    // the tests run in the build tree, which is not an installation
                    "Vantrell runs from its build directory and is not installed, so there is "
                    "nothing to uninstall. Deleting the build directory removes it; your tasks "
                    "stay in your data directory."}));
            QCOMPARE(boxes.shown[1].caption, std::string("Vantrell"));

            // Clear log: No keeps it, Yes leaves the one clearing line.
            const std::size_t lines = w.m_logLines.size();
            boxes.Answer(IDNO);
            w.SendCommand(IDC_CLEAR_LOG);
            QCOMPARE(w.m_logLines.size(), lines);
            boxes.Answer(IDYES);
            w.SendCommand(IDC_CLEAR_LOG);
            QCOMPARE(w.m_logLines.size(), std::size_t(1));
            QVERIFY(w.m_logLines[0].ends_with("  Cleared Log"));
            QCOMPARE(w.ActivityLog()->rowCount(), 1);

            // Today brings the calendar back; Refresh re-sorts; the help opens at its contents.
            auto* calendar = w.GetDlgItemAs<QCalendarWidget>(IDC_CALENDAR);
            calendar->setSelectedDate(QDate(2001, 1, 1));
            w.SendCommand(IDC_TODAY);
            QCOMPARE(calendar->selectedDate(), QDate::currentDate());
            w.m_taskTable.cell(1, NextRun) = "Fri Dec 31 23:00:00 1999";
            w.SendCommand(IDC_REFRESH);
            QCOMPARE(w.TaskList()->Line(1)[0], std::string("One"));
            w.SendCommand(ID_HELP_CONTENTS);
            QVERIFY(HelpBrowser() != nullptr);

            auto about = WhenModal(IDD_ABOUTBOX, [](CDialog& d) { Click(d, IDOK); });
            w.SendCommand(ID_HELP_ABOUT);
            QVERIFY(*about);
        });
        // The commands changed memory only; the shutdown saved them and closed the help.
        QCOMPARE(LoadSaved()->m_nTaskCount, 2);
        QTRY_VERIFY(HelpBrowser() == nullptr);
    }

    void damagedStoreIsKeptAsideAndNeverOverwritten() {
        const std::string damaged =
            "\x0dVantrellWin10\x01"
            "1\x02No\x05Nigh";
        { std::ofstream(StorePath(), std::ios::binary) << damaged; }
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            QCOMPARE(boxes.shown.size(), std::size_t(1));
            QVERIFY(boxes.shown[0].text.find(StorePath()) != std::string::npos);
            QVERIFY(boxes.shown[0].text.find("offset") != std::string::npos);
            QCOMPARE(w.m_nTaskCount, 0);
            QVERIFY(w.m_logLines.back().ends_with(" Vantrell Started"));
        });
        QCOMPARE(ReadFile(window.m_strDamagedStoreKept), damaged);
        SchedulerEngine saved;
        QCOMPARE(saved.LoadStoreFile(StorePath()).outcome, StoreOutcome::Loaded);
        QCOMPARE(saved.m_logLines.size(), std::size_t(2));
    }

    void aSecondProgramOnTheSameStoreStopsAtOnce() {
        WriteStore({Task("Once", kTypeMessage, "Mon Mar 22 15:00:00 1999")});
        const std::string before = ReadFile(StorePath());
        CSchedulerDlg first;
        RunWindow(first, [&](CSchedulerDlg&) {
            CSchedulerDlg second;
            const std::string text = StartStoppingAtOnce(second);
            QVERIFY(text.starts_with("Vantrell is already running"));
            QCOMPARE(second.m_logLines.size(), std::size_t(0));
            QCOMPARE(ReadFile(StorePath()), before);  // the second one saved nothing
        });
    }

    void aLockThatCannotBeTakenSaysWhyAndStops() {
        WriteStore({Task("Once", kTypeMessage, "Mon Mar 22 15:00:00 1999")});
        const std::string before = ReadFile(StorePath());
        fs::create_directory(StorePath() + ".lock");  // no file can be locked there
        CSchedulerDlg window;
        const std::string text = StartStoppingAtOnce(window);
        QVERIFY2(text.starts_with("Vantrell cannot lock its task store " + StorePath()),
                 text.c_str());
        QVERIFY2(text.find(std::strerror(EISDIR)) != std::string::npos, text.c_str());
        QCOMPARE(ReadFile(StorePath()), before);
        QCOMPARE(window.ExitCode(), 1);  // it did nothing, and says so to whoever started it
        fs::remove(StorePath() + ".lock");
    }

    // A failed scheduled run keeps its result text in the log and writes why to runs.log.
    void aFailedScheduledRunSaysWhyInRunsLog() {
        TaskRow copy = Task("Photos", kTypeBasicArchive, "Mon Mar 22 14:06:00 1999");
        copy[Param1] = "0";
        copy[Param2] = m_base + "/photo.txt";
        copy[Param3] = m_base + "/copy.txt";
        copy[Param4] = "1";
        WriteStore({copy});
        CSchedulerDlg window;
        RunWindow(window, [&](CSchedulerDlg& w) {
            w.SetClock([] { return kNow + 60; });
            w.OnTimer();
            QCOMPARE(w.m_logLines.back(),
                     std::string("Mon, 03/22/1999, 02:06 PM : Ran Basic Archive Task 'Photos' : "
                                 "Error Message: File Manipulation did not work"));
        });
        const std::string runs = ReadFile(m_base + "/Programs/runs.log");
        QVERIFY2(runs.find(" Basic Archive Task 'Photos': No such file or directory: " + m_base +
                           "/photo.txt") != std::string::npos,
                 runs.c_str());
        QCOMPARE(std::count(runs.begin(), runs.end(), '\n'), 1);
    }
};

QTEST_MAIN(AppTest)
#include "app_test.moc"
