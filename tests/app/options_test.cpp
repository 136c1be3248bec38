// The main window's Options and Configure commands on real widgets and real files: the two list
// exports and the computer configuration.
#include "OptionsFixture.h"

// The tests share one pattern: write a store, open the real window or dialog, drive it from a
// callback while it is modal, and compare the files and message boxes afterwards. Since DoModal
// blocks, the callback is set up first, and each test checks its "ran" flag, because a callback
// that was never called would otherwise pass unnoticed.
class OptionsTest : public OptionsFixture {
    Q_OBJECT

  private slots:
    // Qt Test calls init and cleanup around every test and also around every data row, so each of
    // the nine delay rows gets its own set-up.
    void init() { SetUp(); }
    void cleanup() { TearDown(); }

    // ---- list export ----

    void exportsMatchTheFixturesByteForByte() {
        // Two log lines are stored, but the export has three: the window adds its own "Vantrell
        // Started" line when it opens.
        WriteStore(kTwoTasks,
                   {"Sun, 03/21/1999, 11:59 PM :  Vantrell Shut Down",
                    "Mon, 03/22/1999, 08:00 AM : Ran Alarms Task 'Wake up' : Error Message: None"});
        const std::string tasks = m_base + "/tasks.txt";
        const std::string log = m_base + "/log.txt";
        // Exists beforehand, so the export has to replace it, and with no further message box than
        // the two checked below.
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
        // The iterator promises no order, so the names are gathered in a set. The key file is left
        // out because it belongs to the store and not to an export.
        for (const auto& entry : fs::directory_iterator(m_base))
            if (entry.is_regular_file() && entry.path().filename() != "store.key")
                files.insert(entry.path().string());
        QCOMPARE(files, (std::set<std::string>{tasks, log}));
    }

    void anEmptyListGivesAnEmptyFile() {
        // No store is written first, so the task list is empty. The export still creates the file,
        // with zero bytes and no heading, and the message repeats the path as it was typed, not as
        // expanded.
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
        // One object serves every turn, so whatever a turn leaves behind is there in the next. The
        // third turn goes back to the task list and must offer the default again, not the path
        // typed in the first.
        CSaveListsDlg dlg;
        for (const char* mode : {"Task", "Activity", "Task"}) {
            const bool task = std::string(mode) == "Task";
            const int field = task ? IDC_SAVE_TASK_LIST_PATH : IDC_SAVE_ACTIVITY_PATH;
            const int other = task ? IDC_SAVE_ACTIVITY_PATH : IDC_SAVE_TASK_LIST_PATH;
            dlg.m_mode =
                task ? CSaveListsDlg::ListMode::TaskList : CSaveListsDlg::ListMode::ActivityLog;
            // A leftover from an earlier save. Opening the dialog has to reset it, or a cancelled
            // dialog would look like a saved one.
            dlg.m_bSaved = true;
            auto ran = WhenModal(IDD_SAVE_LISTS, [&](CDialog& d) {
                QCOMPARE(ItemText(d, field),
                         m_base + (task ? "/home/Tasklist.txt" : "/home/ActList.txt"));
                QVERIFY(IsEnabled(d, field));
                QVERIFY(!IsEnabled(d, other));
                QCOMPARE(d.focusWidget(), d.GetDlgItem(field));
                // The other field is disabled and so is skipped, which brings the focus straight
                // to Save.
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
        // This turn is cancelled, so it also shows that m_bSaved, left true by the loop above,
        // ends up false.
        auto ran = WhenModal(IDD_SAVE_LISTS, [&](CDialog& d) {
            QCOMPARE(ItemText(d, IDC_SAVE_TASK_LIST_PATH), m_base + "/typed.txt");
            Click(d, IDC_SAVE_LISTS_CANCEL);
        });
        dlg.DoModal();
        QVERIFY(*ran);
        QVERIFY(!dlg.m_bSaved);
    }

    void cancelEscapeAndTheCloseBoxWriteNothing() {
        // Enter in the path field belongs here because Save is not triggered from there; it needs
        // the focus on the button, as in the test before.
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
                // A structured binding cannot be captured by plain reference before C++20, so the
                // capture makes a reference of its own with the same name.
                auto ran = WhenModal(IDD_SAVE_LISTS, [&close = close](CDialog& d) { close(d); });
                w.SendCommand(ID_OPTIONS_SAVE_ACTIVITY_LOG);
                QVERIFY2(*ran, name);
                // The default path the dialog offers in this mode, and so the file that a mistaken
                // save would create.
                QVERIFY2(!fs::exists(m_base + "/home/ActList.txt"), name);
            }
        });
        QCOMPARE(boxes.shown.size(), std::size_t(0));
    }

    void anUnwritablePathSaysWhyAndWritesNothing() {
        WriteStore(kTwoTasks);
        // Has content of its own, so the check at the end can tell an untouched file from one
        // emptied before the write failed.
        const std::string readOnly = m_base + "/read-only.txt";
        WriteFile(readOnly, "keep me\r\n");
        chmod(readOnly.c_str(), 0444);
        fs::create_directories(m_base + "/a-directory");
        struct Case {
            std::string path;
            std::string reason;
        };
        // The reasons are the system's own error texts. An empty path is refused like a missing
        // file and is not replaced by the default path.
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
                // Emptied for every path, so the count of one below means one box per attempt.
                boxes.shown.clear();
                Export(w, ID_OPTIONS_SAVE_TASK_LIST, IDC_SAVE_TASK_LIST_PATH, c.path);
                QCOMPARE(boxes.shown.size(), std::size_t(1));
                const std::string& text = boxes.shown[0].text;
                // The message puts the path and a colon before the reason. For the empty path this
                // search comes down to ": " alone.
                QVERIFY2(text.find(c.path + ": ") != std::string::npos, text.c_str());
                QVERIFY2(text.find(c.reason) != std::string::npos, text.c_str());
                QVERIFY2(text.find("saved to File") == std::string::npos, text.c_str());
                QVERIFY(boxes.shown[0].type & MB_ICONEXCLAMATION);
            }
        });
        QCOMPARE(ReadFile(readOnly), std::string("keep me\r\n"));
        QVERIFY(fs::is_empty(m_base + "/a-directory"));
        // A failed export must not leave its temporary file behind either.
        for (const auto& entry : fs::directory_iterator(m_base))
            QVERIFY2(entry.path().filename().string().find(".tmp") == std::string::npos,
                     entry.path().c_str());
    }

    // A result that ends in a line break (a failed start says "...directory\n") is inside its
    // log line; on disk that break is CR LF as every other, never a bare LF.
    void everyLineBreakOnDiskIsCrLf() {
        // The first entry ends in a bare LF, the second already holds a CR LF. Together they cover
        // a break that has to be completed and one that must be left as it is.
        WriteStore({}, {"Mon, 03/22/1999, 08:00 AM : Ran Executable Task 'Tool' : Error Message: "
                        "Error = : No such file or directory\n",
                        "two\r\nlines"});
        const std::string log = m_base + "/log.txt";
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            Export(w, ID_OPTIONS_SAVE_ACTIVITY_LOG, IDC_SAVE_ACTIVITY_PATH, log);
        });
        // The LF inside the first entry becomes CR LF, and the entry's own line end follows, hence
        // the blank line. The CR LF in "two\r\nlines" does not gain a second CR.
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
        // Five bytes that have to grow and 5000 that have to shrink. Writing in place must cut the
        // file to its new length, or the end of the old content would stay behind the new text.
        WriteFile(tasks, "short");
        WriteFile(log, std::string(5000, 'x'));
        WriteFile(readOnly, "keep me");
        chmod(tasks.c_str(), 0640);
        chmod(readOnly.c_str(), 0444);
        // Comes last, since the three files could not be created once the directory refuses new
        // ones.
        chmod(dir.c_str(), 0555);
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            Export(w, ID_OPTIONS_SAVE_TASK_LIST, IDC_SAVE_TASK_LIST_PATH, tasks);
            Export(w, ID_OPTIONS_SAVE_ACTIVITY_LOG, IDC_SAVE_ACTIVITY_PATH, log);
            Export(w, ID_OPTIONS_SAVE_ACTIVITY_LOG, IDC_SAVE_ACTIVITY_PATH, dir + "/new.txt");
            Export(w, ID_OPTIONS_SAVE_ACTIVITY_LOG, IDC_SAVE_ACTIVITY_PATH, readOnly);
        });
        // Given back before the first check, because a failing check leaves the function at once
        // and the files in a read-only directory could then not be removed.
        chmod(dir.c_str(), 0755);
        QCOMPARE(boxes.shown.size(), std::size_t(4));
        QCOMPARE(boxes.shown[0].text, "Task List saved to File: " + tasks);
        QCOMPARE(boxes.shown[1].text, "Activity List saved to File: " + log);
        QVERIFY2(boxes.shown[2].text.find("read-only") != std::string::npos,
                 boxes.shown[2].text.c_str());
        QVERIFY2(boxes.shown[3].text.find("Permission denied") != std::string::npos,
                 boxes.shown[3].text.c_str());
        QCOMPARE(ReadFile(tasks), Fixture("tasklist-two-tasks.txt"));
        // The start line alone, 47 bytes where 5000 stood before.
        QCOMPARE(ReadFile(log), std::string("Mon, 03/22/1999, 02:05 PM :  Vantrell Started\r\n"));
        QCOMPARE(ReadFile(readOnly), std::string("keep me"));
        // Mode 0640 from above, spelled out. A new file put in the old one's place would have
        // brought its own mode.
        QCOMPARE(fs::status(tasks).permissions() & fs::perms::all,
                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        // Neither new.txt nor a temporary file may have appeared; the refused exports leave the
        // directory as it was.
        std::set<std::string> files;
        for (const auto& entry : fs::directory_iterator(dir)) files.insert(entry.path().string());
        QCOMPARE(files, (std::set<std::string>{tasks, log, readOnly}));
    }

    void aLinkIsWrittenThroughAndTheFileKeepsItsMode() {
        const std::string real = m_base + "/real.txt";
        const std::string link = m_base + "/link.txt";
        WriteFile(real, "old");
        chmod(real.c_str(), 0640);
        // The export is given the link. Renaming a finished file over that path would replace the
        // link with a plain file and leave the old text in real.txt; the checks below rule out
        // both.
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
        // Qt Test pairs this function with the test of the same name by its "_data" ending and
        // calls the test once for each row.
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
        // Nothing stored is shown as 0, so the field is not blank when the dialog opens.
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
        // The value is kept as a number and not as typed: "07" comes back as "7".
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
        // A minus sign still makes an integer, so the range message is expected here and not the
        // one for text that is no number.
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
        // An emptied field is refused, although an empty stored value is shown as 0. The leniency
        // is for what was loaded, not for what is typed.
        QTest::newRow("empty") << "1"
                               << "1"
                               << ""
                               << "Please enter an integer."
                               << "1";
        // A stored value that cannot be read does not block the dialog: it opens with 0 and takes
        // a new value.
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
            // An accepted value has closed the dialog, so nothing is left to check in it.
            if (message.isEmpty()) return;
            QVERIFY(d.IsRunningModal());
            QCOMPARE(boxes.shown.size(), std::size_t(1));
            QCOMPARE(QString::fromStdString(boxes.shown[0].text), message);
            // After the message the focus is back in the field, ready for the correction.
            QCOMPARE(d.focusWidget(), d.GetDlgItem(IDC_CONFIG_DELAY));
            // A refused value leaves the dialog open, so it has to be cancelled for DoModal to
            // return.
            Click(d, IDC_CONFIG_CANCEL);
        });
        dlg.DoModal();
        QVERIFY(*ran);
        QCOMPARE(dlg.m_bApplied, message.isEmpty());
        if (message.isEmpty()) QCOMPARE(QString::fromStdString(dlg.m_strDelay), result);
    }

    void onlyApplyApplies() {
        // Enter in the field closes the dialog when the value is good, but like Cancel it does not
        // apply it. Only the Apply button sets m_bApplied.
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
                // A valid value that differs from the stored "1", so m_bApplied stays false
                // because of the way the dialog was closed and not because the value was refused.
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
            // 75 is an integer outside 0 to 59, so Enter gives the range message and the dialog
            // stays open, where "4" would have closed it.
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
            // Cancel stands at both ends of the list: six controls take part, and the sixth Tab
            // has to come back to the first.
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
        // The help window and its path outlive the dialog, so both are put back for the tests that
        // follow.
        CloseHelp();
        SetHelpFilePath({});
    }

    void configureComputerKeepsTheDelayAndSavesItAtShutdown() {
        WriteStore({}, {}, "1");
        SetHelpFilePath(VANTRELL_HELP_SOURCE);
        CSchedulerDlg window;
        RunWindow(window, [&](CSchedulerDlg& w) {
            auto refused = WhenModal(IDD_COMPUTER_CONFIG, [&](CDialog& d) {
                // Lives inside this callback alone, where the refusal of 60 brings up the message
                // box.
                MessageBoxScript boxes;
                SetItemText(d, IDC_CONFIG_DELAY, "60");
                Click(d, IDC_CONFIG_APPLY);
                Click(d, IDC_CONFIG_CANCEL);
            });
            w.SendCommand(ID_CONFIGURE_COMPUTER);
            QVERIFY(*refused);
            // The refused 60 has not reached the window; the next opening of the dialog shows 1 as
            // well.
            QCOMPARE(w.m_strWakeDelay, std::string("1"));
            auto applied = WhenModal(IDD_COMPUTER_CONFIG, [&](CDialog& d) {
                QCOMPARE(ItemText(d, IDC_CONFIG_DELAY), std::string("1"));
                SetItemText(d, IDC_CONFIG_DELAY, "4");
                Click(d, IDC_CONFIG_APPLY);
            });
            w.SendCommand(ID_CONFIGURE_COMPUTER);
            QVERIFY(*applied);
            QCOMPARE(w.m_strWakeDelay, std::string("4"));
            // This command opens no dialog of its own here; it leads to the help, at another
            // section than the computer dialog's Help button.
            w.SendCommand(ID_CONFIGURE_INTERNET);
            QVERIFY(HelpBrowser());
            QCOMPARE(HelpBrowser()->source().fragment(), QString("6"));
        });
        // A separate engine reads the file after the window has closed, so the 4 must come from
        // disk and not from the window's memory.
        SchedulerEngine saved;
        saved.LoadStoreFile(StorePath());
        QCOMPARE(saved.m_strWakeDelay, std::string("4"));
        SetHelpFilePath({});
    }
};

// The dialogs are real widgets and need the QApplication this macro creates before it runs the
// slots.
QTEST_MAIN(OptionsTest)
#include "options_test.moc"
