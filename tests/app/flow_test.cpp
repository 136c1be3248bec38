// Creating and editing tasks through the menus and the Edit button, with the real dialogs.
#include <unistd.h>

#include <QTest>
#include <QTreeView>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "DialogDriver.h"
#include "ResourceIds.h"
#include "SchedulerDlg.h"
#include "TaskListModel.h"

namespace fs = std::filesystem;

namespace {

// Both clocks that Run sets return this value, so expected times in the tests can be written out:
// the same time tomorrow is "Tue Mar 23 14:05:00 1999".
constexpr std::time_t kNow = 922111500;  // Mon Mar 22 14:05:00 1999 UTC
constexpr int kArchiveDialog = 146;
constexpr int kScheduleDialog = 135;
constexpr int kTitle = 1147, kSource = 1162, kTarget = 1163, kScheduleButton = 1137,
              kCancelButton = 1167, kApply = 1027, kScheduleCancel = 1021, kStartHour = 1048,
              kStartMinute = 1019, kStartDay = 1046, kStartPm = 1038, kEvery = 1032;

// A file that cannot be opened reads as an empty string. Callers rely on that: a copy that was
// never made fails the comparison with its expected text, and a record not yet written counts as
// zero lines.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator make sure the compiler sees two arguments
    // and not a function declaration.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Qt Test runs each private slot as a test, with init before it and cleanup after it, so each gets
// its own directory. A test optionally writes a store, then hands Run a step that works on the
// open main window. Modal dialogs nest, so the handler for an inner dialog is registered with
// WhenModal before the command or click that opens it; results are checked once that command
// returns.
class FlowTest : public QObject {
    Q_OBJECT

    std::string m_base, m_oldDir;
    std::string Path(const std::string& name) const { return m_base + "/" + name; }
    // Programs is also the working directory that init sets, so this is where the tests look for
    // what the window saves.
    std::string StorePath() const { return Path("Programs/Archive.txt"); }

    // A copy task for the archive dialog: source and target as given, then Schedule, then the
    // schedule dialog as `schedule` says.
    static void FillArchiveDialog(CDialog& d, const std::string& title, const std::string& source,
                                  const std::string& target,
                                  std::function<void(CDialog&)> schedule) {
        // Each field is overwritten even when the argument is empty. A new task with an empty
        // title ends up as "Archive Task", and an edit that passes an empty target clears that
        // field.
        SetItemText(d, kTitle, title);
        SetItemText(d, kSource, source);
        SetItemText(d, kTarget, target);
        // This has to come before the click below, which opens the schedule dialog.
        WhenModal(kScheduleDialog, std::move(schedule));
        Click(d, kScheduleButton);
    }

    // Opens the main window modally, runs the step inside it and closes it again. A failed
    // QCOMPARE or QVERIFY in the step returns only from the step's own lambda, so the exit command
    // is still sent and the window does not stay open.
    void Run(CSchedulerDlg& window, std::function<void(CSchedulerDlg&)> step) {
        window.SetClock([] { return kNow; });
        // The schedule dialog has a clock of its own, apart from the window's. Tests move the two
        // separately to imitate time passing between opening the dialog and applying it.
        window.m_dlgSchedule.m_now = [] { return kNow; };
        auto ran = WhenModal(
            IDD_VANTRELL_DIALOG,
            [&](CDialog&) {
                step(window);
                window.SendCommand(ID_OPTIONS_EXIT);
            },
            20000);
        window.DoModal();
        window.OnDestroy();
        // Without this check a step that was never called would let the test pass with none of its
        // comparisons made.
        QVERIFY(*ran);
    }

    // Writes a store of daily tasks through a separate engine. Callers do this before they
    // construct the window. The QVERIFY at the end returns only from this helper: it marks the
    // test as failed, but the caller goes on.
    void WriteStoreWith(int tasks) {
        SchedulerEngine engine;
        engine.m_strFormatTag = kFormatTag;
        engine.m_strSuspendAll = "No";
        engine.m_strWakeDelay = "0";
        engine.SetTaskCount(0);
        for (int i = 1; i <= tasks; ++i) {
            TaskRow row;
            row[TaskTitle] = "Task " + std::to_string(i);
            row[TaskType] = kTypeBasicArchive;
            row[TaskStatus] = kStatusOnSchedule;
            // The number of the task gives the hour: task 2 is due at "Tue Mar 23 02:00:00 1999".
            // All the dates fall on the day after kNow, so no stored task is due while the clock
            // stands still.
            row[NextRun] = "Tue Mar 23 " + std::string(i < 10 ? "0" : "") + std::to_string(i % 24) +
                           ":00:00 1999";
            row[PreviousRun] = kNotSet;
            row[RepeatEvery] = "1";
            row[RepeatUnit] = "Day";
            row[RunMode] = "0";
            row[ExceptOn] = "0";
            row[EndOn] = "0";
            row[Param1] = "5";
            // The archive dialog shows this cell as the source, so an edit can tell by the path
            // which task it has opened.
            row[Param2] = Path("dir" + std::to_string(i));
            engine.AppendTaskRow(row);
        }
        QVERIFY(engine.SaveStoreFile(StorePath()).ok);
    }

  private slots:
    void init() {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vantrell-flow-XXXXXX";
        m_base = mkdtemp(pattern);
        fs::create_directories(Path("Programs"));
        // The key file lies under the test's own directory, so it goes away with it in cleanup.
        // The variable itself stays set until the next init overwrites it.
        setenv("VANTRELL_KEY_FILE", Path("store.key").c_str(), 1);
        // Saved before the change of directory below, as cleanup needs it to get back.
        m_oldDir = fs::current_path().string();
        fs::current_path(Path("Programs"));
    }
    void cleanup() {
        // Leaves the directory before deleting it, so the process is not left with a working
        // directory that no longer exists.
        fs::current_path(m_oldDir);
        fs::remove_all(m_base);
    }

    // The Test buttons of the helper kinds, opened from the menus, start the helper at once with
    // the program's directory, show its report and leave the task table and the activity log
    // alone.
    void helperTestButtonsTouchNeitherTableNorLog() {
        fs::create_directories(Path("jre/bin"));
        const std::string runtime = Path("jre/bin/jrew");
        const std::string calls = Path("calls");
        {
            // The inner block closes the stream before the script is started. Until then its text
            // may still be buffered, and Linux refuses to execute a file that is open for writing.
            std::ofstream script(runtime);
            // A runtime of its own that reports how the run went, as the helper does.
            script << "#!/bin/sh\nprintf '%s|' \"$@\" >>\"" << calls << "\"\necho >>\"" << calls
                   << "\"\n[ \"$VANTRELL_HELPER_REPORT_FD\" = 4 ] && echo 'ok ran' >&4\n";
        }
        // The stream creates a file without execute permission, so it has to be added here.
        fs::permissions(runtime, fs::perms::owner_all);
        // The call member is the text that must appear in the recorded arguments, where the script
        // puts a bar after each one: "Alarm|" matches an argument that ends in Alarm.
        struct Kind {
            int menu, dialog, test, cancel;
            const char* call;
        } kinds[] = {
            {ID_UTILITIES_REMINDERS, 145, 1138, 1167, "Message|This is a Message Reminder|"},
            {ID_UTILITIES_ALARMS, 144, 1138, 1167, "Alarm|"},
            {ID_PROGRAMS_RUN, 139, 1084, 1167, "Program|"},
        };
        MessageBoxScript boxes;
        CSchedulerDlg window;
        Run(window, [&](CSchedulerDlg& w) {
            // The log is compared with its length at this point, not with zero, so lines written
            // while the window opened do not matter.
            const std::size_t lines = w.m_logLines.size();
            for (const Kind& kind : kinds) {
                WhenModal(kind.dialog, [&](CDialog& d) {
                    // Only this dialog needs a file entered before its test button. The file is
                    // not created, since the script just records its arguments.
                    if (kind.dialog == 139) SetItemText(d, 1081, Path("notes.txt"));
                    Click(d, kind.test);
                    Click(d, kind.cancel);
                });
                w.SendCommand(kind.menu);
            }
            QCOMPARE(w.m_nTaskCount, 0);
            QCOMPARE(w.m_logLines.size(), lines);
        });
        // Each Test shows the runtime's report.
        QCOMPARE(boxes.Texts(), (std::vector<std::string>{"Message Task: ran", "Alarms Task: ran",
                                                          "Executable Task: ran"}));
        // The script writes its arguments first and the newline after them, so three newlines mean
        // that all three records are complete. Until the file exists, ReadFile returns an empty
        // string and the wait goes on.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const std::string text = ReadFile(calls);
                return std::count(text.begin(), text.end(), '\n') == 3;
            },
            30000));
        const std::string text = ReadFile(calls);
        for (const Kind& kind : kinds)
            QVERIFY2(text.find(kind.call) != std::string::npos, text.c_str());
        // The working directory, which init set to Programs, must reach the runtime as the
        // argument after -cp.
        QVERIFY(text.find("-cp|" + Path("Programs") + "|") != std::string::npos);
    }

    void newTaskDueNowRunsDuringCreationAndIsSaved() {
        // The temporary stream is destroyed at the end of the statement, so the file is closed and
        // complete before the window opens.
        std::ofstream(Path("photo.jpg")) << "pixels";
        CSchedulerDlg window;
        Run(window, [&](CSchedulerDlg& w) {
            WhenModal(kArchiveDialog, [&](CDialog& d) {
                FillArchiveDialog(d, "", Path("photo.jpg"), Path("copy.jpg"),
                                  [](CDialog& s) { Click(s, kApply); });
            });
            w.SendCommand(ID_ARCHIVE_BASIC);
            QCOMPARE(w.m_nTaskCount, 1);
            // Tasks are numbered from 1 in the table, while the list's indexes start at 0.
            const TaskRow& row = w.m_taskTable[1];
            QCOMPARE(row[TaskTitle], std::string("Archive Task"));
            QCOMPARE(row[TaskType], std::string("Basic Archive"));
            // The start was not touched in the schedule dialog, so it is the dialog clock's time.
            // That equals the window's clock, which makes the task due in the creation pass.
            QCOMPARE(row[StartTime], std::string("Mon Mar 22 14:05:00 1999"));
            // It ran in the creation pass: next run tomorrow, previous run now.
            QCOMPARE(row[NextRun], std::string("Tue Mar 23 14:05:00 1999"));
            QCOMPARE(row[PreviousRun], std::string("Mon Mar 22 14:05:00 1999"));
            QCOMPARE(row[kRowCells - 1], std::string(kNoData));  // the flow's mark is gone
            QCOMPARE(w.m_logLines.back(),
                     std::string("Mon, 03/22/1999, 02:05 PM : Ran Basic Archive Task 'Archive Task'"
                                 " : Error Message: No Error Detected"));
            QCOMPARE(w.TaskList()->rowCount(), 1);
            // Saved at once, not only at shutdown.
            SchedulerEngine saved;
            // A separate engine reads the file while the window is still open, so the check sees
            // what is on disk and not the window's own table.
            QCOMPARE(saved.LoadStoreFile(StorePath()).outcome, StoreOutcome::Loaded);
            QCOMPARE(saved.m_nTaskCount, 1);
        });
        // The table and the log only say that the task ran; the copied content proves it.
        QCOMPARE(ReadFile(Path("copy.jpg")), std::string("pixels"));
    }

    void singleRunThatRanDuringCreationStaysExpired() {
        std::ofstream(Path("a.txt")) << "a";
        CSchedulerDlg window;
        Run(window, [&](CSchedulerDlg& w) {
            WhenModal(kArchiveDialog, [&](CDialog& d) {
                FillArchiveDialog(d, "Once", Path("a.txt"), Path("b.txt"), [](CDialog& s) {
                    Click(s, 1056);  // Single Run
                    Click(s, kApply);
                });
            });
            w.SendCommand(ID_ARCHIVE_BASIC);
            // The one run is used up during creation, and the rest of the creation flow must not
            // put the task back on schedule.
            QCOMPARE(w.m_taskTable.cell(1, TaskStatus), std::string(kStatusExpired));
        });
    }

    // The schedule dialog opened at 14:05 and was applied at 14:06: the pass catches the start
    // up without running it, and the user is told when the first run is. The same after an edit.
    void aStartThatPassedBeforeApplySaysWhenTheFirstRunIs() {
        std::ofstream(Path("a.txt")) << "a";
        CSchedulerDlg window;
        MessageBoxScript boxes;
        Run(window, [&](CSchedulerDlg& w) {
            // A copy task from a.txt to `target`, scheduled at once with the dialog's defaults.
            auto copyTask = [&](int command, const std::string& title, const std::string& target) {
                // The table holds a single task in this test, so index 0 is the one created first.
                if (command == IDC_EDIT) SelectIndex(w, IDC_TASK_LIST, 0);
                WhenModal(kArchiveDialog, [&](CDialog& d) {
                    FillArchiveDialog(d, title, Path("a.txt"), Path(target), [command](CDialog& s) {
                        // An edit opens on the task's next run, tomorrow: moved to today at 14:06.
                        if (command == IDC_EDIT) {
                            SetItemText(s, kStartDay, "22");
                            SetItemText(s, kStartMinute, "6");
                        }
                        Click(s, kApply);
                    });
                });
                w.SendCommand(command);
            };
            // Only the window's clock moves to 14:06. The dialog's still says 14:05, so the
            // default start is a minute old when the pass sees it.
            w.SetClock([] { return kNow + 60; });
            const std::size_t lines = w.m_logLines.size();
            copyTask(ID_ARCHIVE_BASIC, "Late", "b.txt");
            QCOMPARE(
                boxes.Texts(),
                std::vector<std::string>{
                    "The start time had already passed when you applied it; the first run will be "
                    "Tue, 03/23/99, 02:05 PM."});
            QCOMPARE(w.m_logLines.size(), lines);  // nothing ran
            QCOMPARE(w.m_taskTable.cell(1, NextRun), std::string("Tue Mar 23 14:05:00 1999"));
            QCOMPARE(w.m_taskTable.cell(1, kRowCells - 1), std::string(kNoData));
            QVERIFY(!fs::exists(Path("b.txt")));

            // Applied in its own minute: it runs at once and nothing is said.
            w.m_dlgSchedule.m_now = [] { return kNow + 60; };
            copyTask(IDC_EDIT, "On time", "b.txt");
            QCOMPARE(boxes.shown.size(), std::size_t(1));
            QVERIFY(fs::exists(Path("b.txt")));

            // An edit applied a minute late says so too.
            w.SetClock([] { return kNow + 120; });
            copyTask(IDC_EDIT, "Late edit", "c.txt");
            QCOMPARE(boxes.shown.size(), std::size_t(2));
            QCOMPARE(boxes.shown[1].text,
                     "The start time had already passed when you applied it; "
                     "the first run will be Tue, 03/23/99, 02:06 PM.");
            QVERIFY(!w.m_bPassesHeld);
        });
    }

    void cancelledScheduleDialogAddsAndSavesNothing() {
        CSchedulerDlg window;
        Run(window, [&](CSchedulerDlg& w) {
            WhenModal(kArchiveDialog, [&](CDialog& d) {
                FillArchiveDialog(d, "Nope", Path("x"), Path("y"),
                                  [](CDialog& s) { Click(s, kScheduleCancel); });
            });
            w.SendCommand(ID_ARCHIVE_BASIC);
            QCOMPARE(w.m_nTaskCount, 0);
            // No store was written beforehand, so a file here could only come from the cancelled
            // command.
            QVERIFY(!fs::exists(StorePath()));
            // The dialog keeps what the user typed for the next new task.
            WhenModal(kArchiveDialog, [](CDialog& d) {
                QCOMPARE(ItemText(d, kTitle), std::string("Nope"));
                Click(d, kCancelButton);
            });
            w.SendCommand(ID_ARCHIVE_BASIC);
        });
    }

    void editOfTheSecondOfThreeReplacesIt() {
        WriteStoreWith(3);
        CSchedulerDlg window;
        Run(window, [&](CSchedulerDlg& w) {
            // Index 1 is the second line of the list, which is table row 2.
            SelectIndex(w, IDC_TASK_LIST, 1);
            WhenModal(kArchiveDialog, [&](CDialog& d) {
                QCOMPARE(ItemText(d, kTitle), std::string("Task 2"));
                QCOMPARE(ItemText(d, kSource), Path("dir2"));
                FillArchiveDialog(d, "Edited", Path("dir2"), "", [](CDialog& s) {
                    // The dialog shows the task's own schedule: its next run, tomorrow 02:00.
                    QCOMPARE(ItemText(s, kStartDay), std::string("23"));
                    QCOMPARE(ItemText(s, kStartHour), std::string("2"));
                    QCOMPARE(ItemText(s, kStartMinute), std::string("0"));
                    QCOMPARE(ItemText(s, kEvery), std::string("1"));
                    SetItemText(s, kStartDay, "22");
                    SetItemText(s, kStartHour, "11");
                    SetItemText(s, kStartMinute, "5");
                    // The dialog opened on 2 in the morning, so the hour alone would mean 11 AM.
                    // With PM it is 23:05, still ahead of the clock at 14:05, so the edited task
                    // does not run and its previous run stays unset.
                    Click(s, kStartPm);  // 11 PM today
                    Click(s, kApply);
                });
            });
            w.SendCommand(IDC_EDIT);
            QCOMPARE(w.m_nTaskCount, 3);
            QVERIFY(!w.m_bPassesHeld);
            std::vector<std::string> titles;
            for (int r = 1; r <= 3; ++r) titles.push_back(w.m_taskTable.cell(r, TaskTitle));
            // The rows are ordered by next run: 23:05 on Monday comes before Task 1 at 01:00 and
            // Task 3 at 03:00 on Tuesday. The edited task therefore moves from row 2 to row 1, and
            // "Task 2" is gone.
            QCOMPARE(titles, (std::vector<std::string>{"Edited", "Task 1", "Task 3"}));
            QCOMPARE(w.m_taskTable.cell(1, NextRun), std::string("Mon Mar 22 23:05:00 1999"));
            QCOMPARE(w.m_taskTable.cell(1, PreviousRun), std::string(kNotSet));
            // This is the value from WriteStoreWith. The test does not touch it in the dialog, so
            // the edit has to carry it over.
            QCOMPARE(w.m_taskTable.cell(1, Param1), std::string("5"));
            // The selection followed the edited task, so the commands act on it at once.
            QCOMPARE(w.SelectedRow(), 1);
        });
    }

    void cancelledEditStillPassesSortsAndSaves() {
        WriteStoreWith(2);
        CSchedulerDlg window;
        Run(window, [&](CSchedulerDlg& w) {
            // The window has already loaded its tasks. With the file removed, finding it again
            // after the command proves that the command saved.
            fs::remove(StorePath());
            SelectIndex(w, IDC_TASK_LIST, 0);
            WhenModal(kArchiveDialog, [](CDialog& d) { Click(d, kCancelButton); });
            w.SendCommand(IDC_EDIT);
            QCOMPARE(w.m_taskTable.cell(1, TaskTitle), std::string("Task 1"));
            QCOMPARE(w.SelectedRow(), 1);
            QVERIFY(fs::exists(StorePath()));
            // With nothing selected nothing opens, and the store is still saved.
            fs::remove(StorePath());
            // No handler is registered for this second edit, as no dialog may open.
            w.findChild<QTreeView*>("taskList")->selectionModel()->clearSelection();
            w.SendCommand(IDC_EDIT);
            QVERIFY(fs::exists(StorePath()));
        });
    }

    void fullTableRefusesANewTaskButStillEdits() {
        WriteStoreWith(99);
        CSchedulerDlg window;
        MessageBoxScript boxes;
        Run(window, [&](CSchedulerDlg& w) {
            QCOMPARE(w.m_nTaskCount, 99);
            w.SendCommand(ID_ARCHIVE_ADVANCED);  // no dialog opens: WhenModal would be needed
            QCOMPARE(boxes.Texts(),
                     (std::vector<std::string>{"Vantrell holds at most 99 tasks. Please delete a "
                                               "task before you create a new one."}));
            // The last of the 99 lines, counted from 0.
            SelectIndex(w, IDC_TASK_LIST, 98);
            WhenModal(kArchiveDialog, [&](CDialog& d) {
                FillArchiveDialog(d, "Last one", Path("x"), "",
                                  [](CDialog& s) { Click(s, kApply); });
            });
            w.SendCommand(IDC_EDIT);
            QCOMPARE(w.m_nTaskCount, 99);
            int found = 0;
            // The pass may sort the edited task to another row, so the whole table is searched.
            // Each match adds 1, and a total of 1 shows that the task was replaced and not
            // duplicated.
            for (int r = 1; r <= 99; ++r) found += w.m_taskTable.cell(r, TaskTitle) == "Last one";
            QCOMPARE(found, 1);
        });
    }

    void aPassDuringCreationLeavesTheOpenDialogAlone() {
        // A stored copy task falls due while the user types into a new one of the same kind.
        WriteStoreWith(0);
        std::ofstream(Path("src.txt")) << "s";
        CSchedulerDlg window;
        Run(window, [&](CSchedulerDlg& w) {
            // Starts from a copy of row 0, so the cells not set below keep that row's values.
            TaskRow due = w.m_taskTable[0];
            due[TaskTitle] = "Stored";
            due[TaskType] = kTypeBasicArchive;
            due[TaskStatus] = kStatusOnSchedule;
            // One minute after kNow: not due when the window opens, but due as soon as the clock
            // is moved on.
            due[NextRun] = "Mon Mar 22 14:06:00 1999";
            due[RepeatEvery] = "1";
            due[RepeatUnit] = "Day";
            due[Param1] = "0";
            due[Param2] = Path("src.txt");
            due[Param3] = Path("stored-copy.txt");
            due[Param4] = "1";
            w.AppendTaskRow(due);
            WhenModal(kArchiveDialog, [&](CDialog& d) {
                SetItemText(d, kTitle, "Typing");
                SetItemText(d, kSource, "/typed/source");
                w.SetClock([] { return kNow + 60; });
                // Calls the timer handler directly while the dialog is open, so the pass happens
                // at this exact point and the test need not wait for a real timer.
                w.OnTimer();
                QCOMPARE(ItemText(d, kTitle), std::string("Typing"));
                QCOMPARE(ItemText(d, kSource), std::string("/typed/source"));
                Click(d, kCancelButton);
            });
            w.SendCommand(ID_ARCHIVE_BASIC);
            // The open dialog is cancelled, so this file can only come from the stored task. It
            // shows that the pass did run, without which the unchanged fields would prove nothing.
            QVERIFY(fs::exists(Path("stored-copy.txt")));
            QVERIFY(w.m_logLines.back().ends_with("'Stored' : Error Message: No Error Detected"));
        });
    }
};

// Supplies main with the application object that the dialogs need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FlowTest)
#include "flow_test.moc"
