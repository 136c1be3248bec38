// The program, alarm and reminder dialogs as real widgets: what a new and an edited task show,
// what Schedule hands on, and what RunTask starts: exact argument strings and parameter files,
// through a stand-in runtime that records what it was given, and a failure when there is none.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QtTest>
#include <memory>

#include "AlarmDlg.h"
#include "DialogDriver.h"
#include "HelperLauncher.h"
#include "ProgramDlg.h"
#include "ReminderDlg.h"
#include "ResourceIds.h"

namespace {

// An unopenable file reads as "<missing>", so a failed comparison tells an absent file from an
// empty one, which reads as "". The file is opened without text mode, so "\r\n" comes back
// unchanged and line ends can be compared exactly.
std::string Read(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
}

// A failed QVERIFY here returns from this helper only; the calling test runs on, though it is
// already marked as failed. The file is closed before the mode changes because Linux refuses to
// execute a file that is still open for writing.
void Write(const std::string& path, const std::string& contents, bool executable = false) {
    QFile f(QString::fromStdString(path));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contents.data(), qint64(contents.size()));
    f.close();
    if (executable) chmod(path.c_str(), 0755);
}

bool Exists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }

// Polls for up to 30 seconds while Qt events keep being processed, and returns as soon as the file
// exists. It proves a new run only if the file was absent before, so a test that starts the helper
// again removes the old record first.
bool WaitForFile(const std::string& path) {
    return QTest::qWaitFor([&] { return Exists(path); }, 30000);
}

// The step has to be registered before DoModal, which does not return until the dialog closes.
// Each step therefore ends with a click or key that closes it. The flag is checked afterwards
// because a step that never ran would otherwise let its checks pass unnoticed.
void Run(CDialog& dlg, std::function<void(CDialog&)> step) {
    auto ran = WhenModal(dlg.TemplateId(), std::move(step));
    dlg.DoModal();
    QVERIFY(*ran);
}

// A script that records its arguments as [a][b]... in `out`, and reports "ok recorded" as
// the helper reports its runs.
std::string RecordArgs(const std::string& out) {
    // The script writes to a ".part" file and renames it, so a test waiting for `out` cannot read
    // a half-written record. Arguments `a` and `b c` give "[a][b c]" with no line end. The report
    // goes to descriptor 4 only if the environment variable says 4, and it follows the rename, so
    // the record can be visible before the report is sent. Without that variable the script's exit
    // status is 1.
    return "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"" + out +
           ".part\"\nmv \"" + out + ".part\" \"" + out +
           "\"\n[ \"$VANTRELL_HELPER_REPORT_FD\" = 4 ] && echo 'ok recorded' >&4\n";
}

}  // namespace

// Every test works in its own temporary tree, rebuilt by init(), so files such as runs.log or
// ProgramData.txt from one test cannot satisfy another. The tests drive a dialog in two ways:
// through Run with real clicks and keys, or by setting its members and calling RunTask directly.
class HelperDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::string m_base, m_work, m_args;

    // Only builds a name inside the temporary directory; nothing is created, so it also serves for
    // files that must be missing.
    std::string Path(const std::string& name) const {
        return m_dir->filePath(QString::fromStdString(name)).toStdString();
    }
    // B with its Programs directory (the working directory) and a stand-in runtime.
    void InstallRuntime() {
        // Called only by tests that need a runtime. Where it is left out, B has no jre directory
        // and starting the helper is expected to fail.
        QVERIFY(QDir().mkpath(QString::fromStdString(m_base + "/jre/bin")));
        Write(m_base + "/jre/bin/jrew", RecordArgs(m_args), true);
    }

  private slots:
    // Qt Test calls this before each test function and again before each data row. Assigning the
    // new QTemporaryDir destroys the previous one, which deletes its tree. mkpath creates B along
    // with Programs.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_base = Path("B");
        m_work = m_base + "/Programs";
        m_args = Path("runtime-args");
        QVERIFY(QDir().mkpath(QString::fromStdString(m_work)));
    }

    // --- Program ---

    void programNewTaskAndTheCommandLineBox() {
        // The members are filled with old values first, so the empty fields below show that a
        // dialog outside edit mode clears them instead of merely starting blank.
        CProgramDlg dlg;
        dlg.m_strTitle = "old";
        dlg.m_strPath = "/old/path";
        dlg.m_strCmdLine = "old args";
        Run(dlg, [&](CDialog& d) {
            QCOMPARE(d.windowTitle(), "Programs or Files");
            QCOMPARE(ItemText(d, IDC_PROGRAM_TITLE), "");
            QCOMPARE(ItemText(d, IDC_PROGRAM_PATH), "");
            QCOMPARE(ItemText(d, IDC_PROGRAM_CMDLINE), "");
            QVERIFY(!IsChecked(d, IDC_PROGRAM_CMDLINE_ON));
            QVERIFY(!IsEnabled(d, IDC_PROGRAM_CMDLINE));
            Click(d, IDC_PROGRAM_CMDLINE_ON);
            QVERIFY(IsEnabled(d, IDC_PROGRAM_CMDLINE));
            // The text is entered while the box is checked and stays in the field after the second
            // click disables it. That sets up the check that Param2 is still stored empty.
            SetItemText(d, IDC_PROGRAM_CMDLINE, "left in the field");
            Click(d, IDC_PROGRAM_CMDLINE_ON);
            QVERIFY(!IsEnabled(d, IDC_PROGRAM_CMDLINE));
            SetItemText(d, IDC_PROGRAM_PATH, "/usr/bin/xclock");
            Click(d, IDC_PROGRAM_SCHEDULE);
        });
        // The unchecked box stores no command line, whatever the field still shows.
        QCOMPARE(dlg.m_strResult, "Schedule");
        TaskRow row;
        dlg.WriteTaskColumns(row);
        QCOMPARE(row[TaskType], "Executable");
        QCOMPARE(row[Param1], "/usr/bin/xclock");
        QCOMPARE(row[Param2], "");
        QCOMPARE(row[Param3], "false");
        QCOMPARE(row[TaskTitle], "");

        // Enter and Esc never hand on, also after an earlier Schedule on the same dialog.
        for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
            // On the Return pass m_strResult still holds "Schedule" from the run above, so the
            // empty string shows that it is reset and not just left alone.
            Run(dlg,
                [&](CDialog& d) { QTest::keyClick(d.GetDlgItem(IDC_PROGRAM_PATH), Qt::Key(key)); });
            QCOMPARE(dlg.m_strResult, "");
            QVERIFY(!dlg.isVisible());
        }
    }

    void programEditShowsTheStoredTask() {
        TaskRow row;
        row[TaskTitle] = "Backup";
        row[Param1] = "/opt/backup.sh";
        row[Param2] = "--all \"my files\"";
        row[Param3] = "true";
        CProgramDlg dlg;
        dlg.LoadTaskColumns(row);
        // Edit mode is what makes the dialog show the loaded values; without it the fields come up
        // empty, as for a new task.
        dlg.m_bEditMode = true;
        Run(dlg, [&](CDialog& d) {
            QCOMPARE(ItemText(d, IDC_PROGRAM_TITLE), "Backup");
            QCOMPARE(ItemText(d, IDC_PROGRAM_PATH), "/opt/backup.sh");
            QCOMPARE(ItemText(d, IDC_PROGRAM_CMDLINE), "--all \"my files\"");
            QVERIFY(IsChecked(d, IDC_PROGRAM_CMDLINE_ON));
            QVERIFY(IsEnabled(d, IDC_PROGRAM_CMDLINE));
            Click(d, IDC_PROGRAM_SCHEDULE);
        });
        // A fresh row is used so that the values compared can only come from the dialog, not from
        // the row it was loaded from.
        TaskRow written;
        dlg.WriteTaskColumns(written);
        QCOMPARE(written[Param2], "--all \"my files\"");
        QCOMPARE(written[Param3], "true");

        // A stored "false" (and only that) leaves the box unchecked.
        row[Param3] = "false";
        // Param2 still holds a command line here, so the unchecked box shows that Param3 decides
        // and not the presence of arguments. Edit mode is still on from the first run.
        dlg.LoadTaskColumns(row);
        Run(dlg, [&](CDialog& d) {
            QVERIFY(!IsChecked(d, IDC_PROGRAM_CMDLINE_ON));
            QVERIFY(!IsEnabled(d, IDC_PROGRAM_CMDLINE));
            Click(d, IDC_PROGRAM_CANCEL);
        });
    }

    void programBrowseTakesTheChosenFile() {
        // Answers are used in order: the first Browse gets the path, the second gets nullopt,
        // which stands for Cancel. They must be queued before the clicks.
        FileDialogScript files;
        files.Choose("/usr/bin/tool.exe");
        files.Choose(std::nullopt);
        CProgramDlg dlg;
        Run(dlg, [&](CDialog& d) {
            SetItemText(d, IDC_PROGRAM_TITLE, "typed first");
            Click(d, IDC_PROGRAM_BROWSE);
            QCOMPARE(ItemText(d, IDC_PROGRAM_PATH), "/usr/bin/tool.exe");
            QCOMPARE(ItemText(d, IDC_PROGRAM_TITLE), "typed first");
            QCOMPARE(d.windowTitle(), "tool.exe");
            Click(d, IDC_PROGRAM_BROWSE);  // cancelled: nothing changes
            QCOMPARE(ItemText(d, IDC_PROGRAM_PATH), "/usr/bin/tool.exe");
            Click(d, IDC_PROGRAM_CANCEL);
        });
        // The cancelled Browse counts as a request too, hence two.
        QCOMPARE(files.requests.size(), 2u);
        QCOMPARE(files.requests[0].title, "File Name");
        QCOMPARE(files.requests[0].defaultExt, ".Exe");
        QCOMPARE(files.requests[0].filter,
                 "Programs (all executable files)|<executable>|All Files *.*|*.*||");
        QCOMPARE(files.requests[0].directory,
                 QDir::homePath().toStdString());  // Browse starts at home
    }

    void programDocumentGoesToTheHelper() {
        // A path ending in neither "exe" nor "com" is handed to the helper. Path, command line and
        // base directory travel in a parameter file, so the helper's own arguments hold just the
        // class path, the word Program and that file's name.
        InstallRuntime();
        CProgramDlg dlg;
        dlg.m_strWorkDir = m_work;
        dlg.m_strPath = "c:\\docs\\report.doc";
        dlg.m_strCmdLine = "/p";
        dlg.RunTask();
        QCOMPARE(dlg.m_strRunResult, "None");
        QCOMPARE(dlg.m_strBaseDir, m_base);
        QCOMPARE(dlg.m_strHelperPath, m_base + "/jre/bin/jrew");
        QCOMPARE(dlg.m_strParamFile, m_work + "/ProgramData.txt");
        QCOMPARE(dlg.m_strHelperArgs,
                 "-cp \"" + m_work + "\" Program \"" + m_work + "/ProgramData.txt\"");
        // Checked before waiting for the helper, because the file has to be complete when RunTask
        // returns. It holds three lines joined by "\r\n", with no line end after the last.
        QCOMPARE(Read(m_work + "/ProgramData.txt"), "c:\\docs\\report.doc\r\n/p\r\n" + m_base);
        QVERIFY(WaitForFile(m_args));
        // The same arguments as in m_strHelperArgs, but as the started process receives them: the
        // quotes are gone and each quoted path is one argument.
        QCOMPARE(Read(m_args), "[-cp][" + m_work + "][Program][" + m_work + "/ProgramData.txt]");

        // Stored empty cells read as empty.
        dlg.m_strPath = "/data/notes.txt";
        dlg.m_strCmdLine = "NoData";
        // Without this, WaitForFile would return at once on the record of the previous run.
        QFile::remove(QString::fromStdString(m_args));
        dlg.RunTask();
        QVERIFY(WaitForFile(m_args));
        // The empty command line keeps its place as an empty second line, so the base directory
        // stays on the third.
        QCOMPARE(Read(m_work + "/ProgramData.txt"), "/data/notes.txt\r\n\r\n" + m_base);

        // A path beginning with "~/" is the home directory's.
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", "/home/kim");
        dlg.m_strPath = "~/notes.txt";
        QFile::remove(QString::fromStdString(m_args));
        dlg.RunTask();
        // HOME is put back before any check, because a failing check returns from the test and
        // would leave the changed value for later tests.
        qputenv("HOME", home);
        QVERIFY(WaitForFile(m_args));
        QCOMPARE(Read(m_work + "/ProgramData.txt"), "/home/kim/notes.txt\r\n\r\n" + m_base);
    }

    // The rows show that the last three letters decide, in any case and without needing a dot:
    // "telecom" ends in "com" and so counts as a program.
    void programExeAndComStartDirectly_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("RUN.EXE") << "RUN.EXE";
        QTest::newRow("telecom, no dot") << "telecom";
        QTest::newRow("tool.Com") << "tool.Com";
    }
    void programExeAndComStartDirectly() {
        QFETCH(QString, name);
        InstallRuntime();
        const std::string program = Path(name.toStdString());
        const std::string out = Path("direct-args");
        Write(program, RecordArgs(out), true);
        CProgramDlg dlg;
        dlg.m_strWorkDir = m_work;
        dlg.m_strPath = program;
        // After C++ escapes this is a "b c" d\"e. Quotes group words and a backslash makes a quote
        // literal, so the program gets three arguments: a, then b c, then d"e.
        dlg.m_strCmdLine = "a \"b c\" d\\\"e";
        dlg.RunTask();
        QCOMPARE(dlg.m_strRunResult, "None");
        QVERIFY(WaitForFile(out));
        QCOMPARE(Read(out), "[a][b c][d\"e]");
        // The runtime is installed in this test, so the missing parameter file and missing record
        // show that the helper was bypassed, not that it was unavailable.
        QVERIFY(!Exists(m_work + "/ProgramData.txt"));
        QVERIFY(!Exists(m_args));
    }

    // A bare name is the program of that name in the working directory, as the helper takes
    // it: not one found on PATH, and not one in the directory the scheduler happens to be in.
    void programBareNameStartsFromTheWorkingDirectory() {
        const std::string out = Path("direct-args");
        Write(m_work + "/probe.exe", RecordArgs(out), true);
        QVERIFY(QDir().mkpath(QString::fromStdString(Path("bin"))));
        // The decoy on PATH writes to the same `out` file as the right program. Whichever one
        // starts ends the wait, and the content then tells them apart: "[one]" or "on PATH".
        Write(Path("bin/probe.exe"),
              "#!/bin/sh\necho 'on PATH' > \"" + out + ".part\"\nmv \"" + out + ".part\" \"" + out +
                  "\"\n",
              true);
        const QByteArray path = qgetenv("PATH");
        // The directory goes in front of the old PATH, so the decoy would win a lookup while the
        // shell still finds tools such as mv.
        qputenv("PATH", QByteArray::fromStdString(Path("bin") + ":") + path);
        CProgramDlg dlg;
        dlg.m_strWorkDir = m_work;
        dlg.m_strPath = "probe.exe";
        dlg.m_strCmdLine = "one";
        dlg.RunTask();
        qputenv("PATH", path);
        QCOMPARE(dlg.m_strRunResult, "None");
        QVERIFY(WaitForFile(out));
        QCOMPARE(Read(out), "[one]");
    }

    void programFailuresAreTheRunResult() {
        // No runtime at B/jre/bin/jrew and no helper beside this test program.
        CProgramDlg dlg;
        dlg.m_strWorkDir = m_work;
        dlg.m_strPath = "/data/notes.txt";
        // The failures name what could not be started.
        const std::string helper = platform::HelperBesideExecutable();
        dlg.RunTask();
        QCOMPARE(dlg.m_strRunResult, "Error = " + helper + ": No such file or directory\n");
        dlg.m_strPath = Path("missing.exe");
        dlg.m_strTitle = "Backup";
        dlg.RunTask();
        QCOMPARE(dlg.m_strRunResult,
                 "Error = " + Path("missing.exe") + ": No such file or directory\n");
        // The log line carries the task type and title as well as the result. Searching for the
        // text leaves whatever precedes it on the line unchecked.
        QVERIFY(Read(m_work + "/runs.log")
                    .find(" Executable Task 'Backup': Error = " + Path("missing.exe") +
                          ": No such file or directory\n") != std::string::npos);

        // Test shows the failure.
        MessageBoxScript boxes;
        Run(dlg, [&](CDialog& d) {
            // The path has to be typed in, since a dialog outside edit mode opens with empty
            // fields even though m_strPath is set. The box then shows the run result without its
            // trailing line end.
            SetItemText(d, IDC_PROGRAM_PATH, "/data/notes.txt");
            Click(d, IDC_PROGRAM_TEST);
            Click(d, IDC_PROGRAM_CANCEL);
        });
        QCOMPARE(boxes.Texts(), std::vector<std::string>{"Executable Task failed: Error = " +
                                                         helper + ": No such file or directory"});
        QCOMPARE(dlg.m_strResult, "");
    }

    // --- Alarm ---

    void alarmNewTaskDefaultsAndCodes() {
        InstallRuntime();
        CAlarmDlg dlg;
        dlg.m_strWorkDir = m_work;
        dlg.m_strTitle = "old";
        MessageBoxScript boxes;
        Run(dlg, [&](CDialog& d) {
            QCOMPARE(d.windowTitle(), "Alarms");
            QVERIFY(IsChecked(d, IDC_ALARM_ROOSTER));
            QVERIFY(IsChecked(d, IDC_ALARM_15_SECONDS));
            QCOMPARE(ItemText(d, IDC_UTILITY_TITLE), "");
            // Drip is stored as "2" and 2 minutes as "3". Both differ from the defaults, so the
            // codes checked below prove that the clicks were read.
            Click(d, IDC_ALARM_DRIP);
            Click(d, IDC_ALARM_2_MINUTES);
            QVERIFY(IsChecked(d, IDC_ALARM_DRIP) && !IsChecked(d, IDC_ALARM_ROOSTER));
            Click(d, IDC_UTILITY_TEST);  // starts the helper at once and shows its report
            QVERIFY(WaitForFile(m_args));
            SetItemText(d, IDC_UTILITY_TITLE, "Tea");
            Click(d, IDC_UTILITY_SCHEDULE);
        });
        QCOMPARE(boxes.Texts(), std::vector<std::string>{"Alarms Task: recorded"});
        // The last two arguments are the sound and duration codes, the same values that
        // WriteTaskColumns puts in Param1 and Param2.
        QCOMPARE(Read(m_args), "[-cp][" + m_work + "][Alarm][" + m_base + "][2][3]");
        QCOMPARE(dlg.m_strHelperArgs, "-cp \"" + m_work + "\" Alarm \"" + m_base + "\" 2 3");
        QCOMPARE(dlg.m_strHelperPath, m_base + "/jre/bin/jrew");
        QCOMPARE(dlg.m_strRunResult, "None");
        QCOMPARE(dlg.m_strResult, "Schedule");
        TaskRow row;
        dlg.WriteTaskColumns(row);
        QCOMPARE(row[TaskTitle], "Tea");
        QCOMPARE(row[TaskType], "Alarms");
        QCOMPARE(row[Param1], "2");
        QCOMPARE(row[Param2], "3");

        // Editing shows what was stored; Enter does not hand on.
        CAlarmDlg edit;
        edit.LoadTaskColumns(row);
        edit.m_bEditMode = true;
        Run(edit, [&](CDialog& d) {
            QCOMPARE(ItemText(d, IDC_UTILITY_TITLE), "Tea");
            QVERIFY(IsChecked(d, IDC_ALARM_DRIP));
            QVERIFY(IsChecked(d, IDC_ALARM_2_MINUTES));
            QTest::keyClick(d.GetDlgItem(IDC_UTILITY_TITLE), Qt::Key_Return);
        });
        QCOMPARE(edit.m_strResult, "");
    }

    void alarmWithoutRuntimeFails() {
        CAlarmDlg dlg;
        dlg.m_strWorkDir = m_work;
        dlg.m_strSound = "1";
        dlg.m_strDuration = "0";
        dlg.RunTask();
        QCOMPARE(dlg.m_strRunResult,
                 "Error = " + platform::HelperBesideExecutable() + ": No such file or directory\n");
        // A failed start must leave no report descriptor behind; -1 means there is none.
        QCOMPARE(dlg.m_nHelperReportFd, -1);
    }

    // --- Reminder ---

    void reminderMessageReachesTheHelperAsOneArgument_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "This is a Message Reminder";
        QTest::newRow("NoData") << "NoData"
                                << "This is a Message Reminder";
        // This text tries to break the quoting: inner quotes, a line break, a "-cp" that could
        // pass for an option, and a final backslash that could escape the closing quote. It must
        // still arrive as one argument.
        QTest::newRow("quote and line break") << "Call \"Bob\"\nabout the \" -cp report\\"
                                              << "Call \"Bob\"\nabout the \" -cp report\\";
    }
    void reminderMessageReachesTheHelperAsOneArgument() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        InstallRuntime();
        CReminderDlg dlg;
        dlg.m_strWorkDir = m_work;
        dlg.m_strMessage = message.toStdString();
        dlg.RunTask();
        QCOMPARE(dlg.m_strRunResult, "None");
        QVERIFY(WaitForFile(m_args));
        QCOMPARE(Read(m_args), "[-cp][" + m_work + "][Message][" + shown.toStdString() + "]");
        // The exact argument string is compared only for messages without quotes, where the text
        // appears in it unescaped. For the quoted row, the recorded arguments above are the check.
        if (!message.contains('"'))
            QCOMPARE(dlg.m_strHelperArgs,
                     "-cp \"" + m_work + "\" Message \"" + shown.toStdString() + "\"");
    }

    void reminderDialogLimitsAndEditing() {
        InstallRuntime();
        CReminderDlg dlg;
        dlg.m_strWorkDir = m_work;
        dlg.m_strTitle = "old";
        dlg.m_strMessage = "old";
        const std::string fourHundred(400, 'm');
        MessageBoxScript boxes;
        Run(dlg, [&](CDialog& d) {
            QCOMPARE(d.windowTitle(), "Reminder Message");
            QCOMPARE(ItemText(d, IDC_UTILITY_TITLE), "");
            QCOMPARE(ItemText(d, IDC_REMINDER_MESSAGE), "");
            // Test with an empty message shows the default text.
            Click(d, IDC_UTILITY_TEST);
            // Waiting here ties the record to the empty message, before anything is typed.
            QVERIFY(WaitForFile(m_args));
            auto* message = d.GetDlgItemAs<QPlainTextEdit>(IDC_REMINDER_MESSAGE);
            QVERIFY(message);
            message->setFocus();
            QTest::keyClicks(message, "Line one");
            QTest::keyClick(message, Qt::Key_Return, Qt::ControlModifier);  // a new line
            QTest::keyClicks(message, "two");
            QCOMPARE(ItemText(d, IDC_REMINDER_MESSAGE), "Line one\ntwo");
            // The field takes 400 characters and no more.
            message->clear();
            QTest::keyClicks(message, QString::fromStdString(fourHundred + "xyz"));
            QCOMPARE(ItemText(d, IDC_REMINDER_MESSAGE), fourHundred);
            // Characters, not UTF-16 units: a character outside the basic plane counts once
            // and is never cut in half.
            message->clear();
            // 399 letters plus one four-byte character make 400 characters but 401 UTF-16 units.
            // The character must fit and "xyz" must be dropped.
            QTest::keyClicks(message, QString::fromStdString(fourHundred.substr(1)));
            message->insertPlainText(QString::fromUtf8("\xF0\x9F\x8E\x82xyz"));
            QCOMPARE(ItemText(d, IDC_REMINDER_MESSAGE), fourHundred.substr(1) + "\xF0\x9F\x8E\x82");
            message->clear();
            // 398 letters plus two such characters are again 400 characters, now 402 units. A
            // limit counted in units would lose the second one.
            QTest::keyClicks(message, QString::fromStdString(fourHundred.substr(2)));
            message->insertPlainText(QString::fromUtf8("\xF0\x9F\x8E\x82\xF0\x9F\x8E\x82"));
            QCOMPARE(ItemText(d, IDC_REMINDER_MESSAGE),
                     fourHundred.substr(2) + "\xF0\x9F\x8E\x82\xF0\x9F\x8E\x82");
            // Exactly 400 characters, the longest message Schedule accepts. The single box checked
            // below, which comes from Test, shows that no limit warning appeared.
            message->setPlainText(QString::fromStdString(fourHundred));
            SetItemText(d, IDC_UTILITY_TITLE, "Dentist");
            Click(d, IDC_UTILITY_SCHEDULE);
        });
        QCOMPARE(boxes.Texts(), std::vector<std::string>{"Message Task: recorded"});
        QCOMPARE(Read(m_args), "[-cp][" + m_work + "][Message][This is a Message Reminder]");
        QCOMPARE(dlg.m_strResult, "Schedule");
        TaskRow row;
        dlg.WriteTaskColumns(row);
        QCOMPARE(row[TaskType], "Message");
        QCOMPARE(row[TaskTitle], "Dentist");
        QCOMPARE(row[Param1], fourHundred);

        // A loaded message over the limit is refused by the field check; an edit shows the rest.
        row[Param1] = std::string(401, 'x');
        CReminderDlg edit;
        edit.LoadTaskColumns(row);
        edit.m_bEditMode = true;
        Run(edit, [&](CDialog& d) {
            QCOMPARE(ItemText(d, IDC_UTILITY_TITLE), "Dentist");
            // All 401 characters are shown: the limit on typing does not shorten a loaded message,
            // so the check at Schedule has to catch it.
            QCOMPARE(ItemText(d, IDC_REMINDER_MESSAGE), std::string(401, 'x'));
            Click(d, IDC_UTILITY_SCHEDULE);
            // back() is needed because the list already holds the report from the Test click. The
            // refusal leaves the dialog open, so Escape has to close it, and m_strResult stays
            // empty.
            QCOMPARE(boxes.Texts().back(), "Please enter no more than 400 characters.");
            QTest::keyClick(d.GetDlgItem(IDC_UTILITY_TITLE), Qt::Key_Escape);
        });
        QCOMPARE(edit.m_strResult, "");
    }
};

// Generates main() with an application object, which the real widgets need. The .moc include below
// it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(HelperDialogTest)
#include "helper_dialog_test.moc"
