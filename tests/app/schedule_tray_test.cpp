// The choices about when runs happen (the clock-time rule, the upcoming runs, the wait for the
// network) and the tray: its button events, its menu stopping an alarm, and no tray at all.
#include "OptionsFixture.h"

// Tests that drive a CSchedulerDlg as a user would. The pattern throughout is order dependent: the
// store is written before the window is built, and WhenModal is given a dialog's script before the
// command that opens that dialog, because the command does not return until the dialog closes. The
// flag WhenModal hands back is checked afterwards, so a dialog that never appeared fails the test
// instead of skipping its checks.
class ScheduleTrayTest : public OptionsFixture {
    Q_OBJECT

  private slots:
    // Qt Test calls init before and cleanup after each test slot, also when the slot fails, so
    // every test gets its own SetUp and TearDown.
    void init() { SetUp(); }
    void cleanup() { TearDown(); }

    // ---- the day-step rule and the upcoming runs ----

    void keepClockTimeIsAChoiceOfTheProgramsSettings() {
        WriteStore({});
        const std::string conf = m_base + "/config/vantrell/vantrell.conf";
        {
            // The block ends this window's life before the second one is built, so the second can
            // know the rule only from the settings file.
            CSchedulerDlg window;
            QCOMPARE(int(window.GetDayStepRule()), int(DayStepRule::ElapsedTime));
            RunWindow(window, [&](CSchedulerDlg& w) {
                // Cancel keeps the rule; Apply with the box checked changes it and writes it.
                auto cancelled = WhenModal(IDD_COMPUTER_CONFIG, [&](CDialog& d) {
                    QVERIFY(!IsChecked(d, IDC_CONFIG_KEEP_CLOCK_TIME));
                    // The box is ticked and then the dialog cancelled, so a dialog that wrote
                    // through at the click would be caught. The missing settings file shows that
                    // Cancel does not even create one.
                    Click(d, IDC_CONFIG_KEEP_CLOCK_TIME);
                    Click(d, IDC_CONFIG_CANCEL);
                });
                w.SendCommand(ID_CONFIGURE_COMPUTER);
                QVERIFY(*cancelled);
                QCOMPARE(int(w.GetDayStepRule()), int(DayStepRule::ElapsedTime));
                QCOMPARE(ReadFile(conf), std::string("<missing>"));
                auto applied = WhenModal(IDD_COMPUTER_CONFIG, [&](CDialog& d) {
                    // One click must turn the rule on, so this also shows that the box came up
                    // clear again. Had the cancelled tick survived, this click would remove it and
                    // the rule would still be ElapsedTime.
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
        // Every 12 hours from Monday 16:00, with weekends excepted. The text in the row describes
        // the exception; the two fields set below it are part of the same setting.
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
                // Worked out for the week from Monday 14:05: Mails falls at 15:00 on the 22nd to
                // the 28th, as the 29th at 15:00 is past the end. Reports has one run on Monday,
                // two a day from Tuesday to Sunday, and one on the 29th at 04:00, which is 1 + 12
                // + 1 = 14.
                QVERIFY(list);
                // Mails daily at 15:00 from today: 7; Reports twice a day: 14, four of them on
                // the weekend and skipped. The suspended backup makes none.
                QCOMPARE(list->topLevelItemCount(), 21);
                // Joins the four columns of a row: time, title, type and a note. The note is empty
                // for a run that will happen and filled for one that is skipped, which is what the
                // loop below relies on.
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
                // Index 20 is the last of the 21 rows, so this pins the end of the week as well as
                // the order.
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
                // The key goes to the list, not the dialog, so Escape must close the dialog while
                // the list has the focus. If it did not, the command below would not return.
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
        // The override is static and holds a reference to the local variable, so flipping that
        // variable changes the network state at once.
        NetworkReachability::SetOverride([&online] { return online; });
        std::time_t now = kNow;
        CSchedulerDlg window;
        int runs = 0;
        // Stands in for the real download: it counts the calls and reports success.
        window.ReplaceRunner(kTypeWww, [&runs](const TaskRow&, const std::string&) {
            ++runs;
            return std::string("No Error");
        });
        RunWindow(window, [&](CSchedulerDlg& w) {
            // The clock reads the local variable by reference, so each change to it moves the
            // window's time without waiting.
            w.SetClock([&now] { return now; });
            now = kNow + 60;  // 14:06: due, no network
            w.CheckTasks();
            QCOMPARE(runs, 0);
            QCOMPARE(w.HeldTaskTitles(), std::vector<std::string>{"Page"});
            now += 120;  // 14:08: back
            online = true;
            w.CheckTasks();
            QCOMPARE(runs, 1);
            // Both lines come from the same check, the held line before the run's own line. The 2
            // minutes are the 120 seconds between the check at 14:06 and the one at 14:08.
            const std::size_t n = w.m_logLines.size();
            QVERIFY2(w.m_logLines[n - 2].find(
                         "Held WWW Task 'Page' : held 2 min for the network") != std::string::npos,
                     w.m_logLines[n - 2].c_str());
            QVERIFY(w.m_logLines[n - 1].find("Ran WWW Task 'Page'") != std::string::npos);
            // At 14:08:30 the daily task is not due again, so a second run here would mean it had
            // stayed on the held list.
            now += 30;
            w.CheckTasks();
            QCOMPARE(runs, 1);
        });
        // Must be cleared before the test returns, or the static override would keep a reference
        // to a dead local variable.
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
        // This body runs inside DoModal further down, after SetClock, so it already sees the
        // test's time.
        auto ran = WhenModal(IDD_VANTRELL_DIALOG, [&](CDialog&) {
            CSchedulerDlg& w = window;
            struct Event {
                int id;
                int message;
                bool restores;
            };
            // Only icon 123 with 0x201 or 0x203 restores. The row for 124 with 0x201 shows that
            // the id must match too, not just the message.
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
                // Window and icon are opposites: exactly one of them is visible after each event.
                QCOMPARE(w.TrayIcon()->isVisible(), !e.restores);
                // Rows that are ignored leave the window hidden, so it is brought back here for
                // the next row to start from a visible window.
                if (!e.restores) w.OnTrayIcon(123, 0x201);
                QVERIFY(w.isVisible());
            }
            // What the desktop reports: left clicks and double-clicks restore; the middle button
            // does not, nor does the right one, which opens the icon's menu.
            for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick}) {
                w.SendCommand(ID_OPTIONS_RUN_HIDDEN);
                // Emitting the signal runs the connected handler before the next line, so
                // visibility can be checked without waiting.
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
            // Called directly instead of waiting for the timer to expire. The clock now says
            // 14:06, when the task is due, so exactly one line is added.
            w.OnTimer();
            QCOMPARE(w.m_logLines.size(), lines + 1);
            w.OnTrayIcon(123, 0x201);
            QVERIFY(w.isVisible());
            QCOMPARE(w.ActivityLog()->rowCount(), int(lines + 1));
            QVERIFY(w.m_logLines.back().ends_with(
                "Ran Message Task 'Every minute' : Error Message: No Error"));
            // Ends the modal loop; without it DoModal would not return.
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
        // The environment is set before the window and the helper start, because child processes
        // inherit it.
        setenv("XDG_RUNTIME_DIR", (m_base + "/run").c_str(), 1);
        fs::create_directories(m_base + "/bin");
        fs::create_symlink("/usr/bin/paplay", m_base + "/bin/paplay");
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned.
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
            // QCOMPARE needs both sides to have the same type, hence the cast to the base class.
            QCOMPARE(w.TrayIcon()->contextMenu(), static_cast<QMenu*>(menu));
            QStringList entries;
            // Hidden entries are collected too, so "Stop alarm" is in the list although it is not
            // visible yet.
            for (QAction* action : menu->actions())
                if (!action->isSeparator()) entries << action->text();
            QCOMPARE(entries, QStringList({"Show Vantrell", "Stop alarm", "Exit"}));
            QVERIFY(!menu->StopAlarmAction()->isVisible());

            // The helper is a separate process, so the menu has to discover the alarm by itself.
            // The waits below keep the event loop running meanwhile.
            QVERIFY(platform::StartDetached(
                        {VANTRELL_HELPER, "-cp", programs, "Alarm", m_base, "0", "3"})
                        .started);
            QTRY_VERIFY_WITH_TIMEOUT(menu->StopAlarmAction()->isVisible(), 30000);
            // Waits until the sound server really has a stream, so the later drop to 0 proves that
            // the sound ended and not just that the menu entry went away.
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
            // Hidden again so that Exit is triggered from the tray while the window is not
            // showing.
            w.SendCommand(ID_OPTIONS_RUN_HIDDEN);
            menu->ExitAction()->trigger();
        });
        window.DoModal();
        QVERIFY(*ran);
        // Exit from the menu is the window's Exit: the tasks are saved and the log says so.
        SchedulerEngine saved;
        // A fresh engine reads the store from disk, and does so before OnDestroy, so the shutdown
        // line must have been saved by Exit itself.
        saved.LoadStoreFile(StorePath());
        QVERIFY(saved.m_logLines.back().ends_with(" Vantrell Shut Down"));
        window.OnDestroy();
        // The environment belongs to the whole process, so it is put back for the tests that
        // follow.
        setenv("PATH", path.c_str(), 1);
        unsetenv("XDG_RUNTIME_DIR");
    }

    void withoutATrayTheWindowStaysAndSaysWhy() {
        CSchedulerDlg::SetTrayAvailability([] { return false; });
        CSchedulerDlg window;
        // Records the message boxes, so the test can count them and read their text.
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

// Supplies main with an application object and runs the private slots. The class is defined in a
// .cpp file, so its moc output has to be included after it.
QTEST_MAIN(ScheduleTrayTest)
#include "schedule_tray_test.moc"
