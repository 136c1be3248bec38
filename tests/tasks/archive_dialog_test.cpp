// The basic and advanced archive dialogs: what each operation enables, the stored texts that
// Schedule hands on, Test, browse, the row glue and runs on real temporary folders.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>
#include <ctime>
#include <memory>

#include "AdvArchiveDlg.h"
#include "BasicArchiveDlg.h"
#include "DialogDriver.h"
#include "Help.h"
#include "ResourceIds.h"
#include "TaskDialogTestSupport.h"

namespace {

// Opens the two archive dialogs and works their controls by id from the lambda handed to Run, then
// reads back the members and the task row once the dialog has closed. A row travels from a
// scheduled dialog through WriteTaskColumns and LoadTaskColumns into a second dialog, or straight
// into RunTask with no window at all. Scripted message boxes and file dialogs stand ready before
// Run, because the clicks inside the lambda use them. File paths that must really exist lie in a
// temporary folder that is renewed for each test, and the advanced runs take a fixed clock so that
// their dated names can be predicted.
bool IsDir(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isDir(); }

// 19 March 1999, 13:07 local time.
std::time_t March19() {
    // tm_year counts from 1900 and tm_mon from 0, so 99 and 2 mean March 1999. The zeroed start
    // leaves the seconds at 0.
    std::tm t{};
    t.tm_year = 99;
    t.tm_mon = 2;
    t.tm_mday = 19;
    t.tm_hour = 13;
    t.tm_min = 7;
    // With -1, mktime works out for itself whether daylight saving applies on that date. A plain 0
    // would claim standard time and could move the hour in a zone that is already on summer time.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

}  // namespace

// Qt Test calls the private slots as tests in the order they are declared. A slot ending in _data
// fills the table for the slot of the same name, which then runs once for each row, with init and
// cleanup around every run.
class ArchiveDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;  // a fresh folder for each test
    // Joins the name to the folder's path and creates nothing: a test that needs the file or a
    // parent directory must make it first.
    std::string Path(const std::string& name) const {
        return m_dir->filePath(QString::fromStdString(name)).toStdString();
    }

  private slots:
    // Replacing the pointer destroys the previous QTemporaryDir, which deletes its folder, so a
    // table row cannot find files left by the row before it. When the check here fails, Qt Test
    // skips the test function.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    // Runs after a failed check as well. The help window and the help path live outside the dialog
    // under test, so without this they would carry over into the next test.
    void cleanup() {
        CloseHelp();
        SetHelpFilePath({});
    }

    // --- Basic archive ---

    void basicOperationsEnableWhatTheyUse_data() {
        // Each row holds a radio button's id and whether the target field and the no-overwrite box
        // must be enabled once it is chosen. The ids are cast because a streamed value has to
        // match its column's type.
        QTest::addColumn<int>("radio");
        QTest::addColumn<bool>("target");
        QTest::addColumn<bool>("box");
        QTest::newRow("Copy File") << int(IDC_ARCHIVE_COPY) << true << true;
        QTest::newRow("Create File") << int(IDC_ARCHIVE_CREATE_FILE) << false << false;
        QTest::newRow("Delete File") << int(IDC_ARCHIVE_DELETE) << false << false;
        QTest::newRow("Move File") << int(IDC_ARCHIVE_MOVE) << true << false;
        QTest::newRow("Rename FIle") << int(IDC_ARCHIVE_RENAME) << true << false;
        QTest::newRow("Create Dir") << int(IDC_ARCHIVE_CREATE_DIR) << false << false;
    }

    void basicOperationsEnableWhatTheyUse() {
        QFETCH(int, radio);
        QFETCH(bool, target);
        QFETCH(bool, box);
        CBasicArchiveDlg dlg;
        // Set before Run, to show that opening a new task fills in the default operation without
        // clearing a title the dialog already holds.
        dlg.m_strTitle = "kept";
        // A failing QVERIFY or QCOMPARE in here returns from the lambda, not from the test
        // function, so the checks placed after Run are still reached when Run returns.
        Run(dlg, [&](CDialog& d) {
            // A new task: Copy File with the box checked; the title stays what the dialog held.
            QCOMPARE(d.windowTitle(), "Basic Archive");
            QCOMPARE(ItemText(d, IDC_ARCHIVE_TITLE), "kept");
            QVERIFY(IsChecked(d, IDC_ARCHIVE_COPY));
            QVERIFY(IsChecked(d, IDC_ARCHIVE_NO_OVERWRITE));
            QVERIFY(IsEnabled(d, IDC_ARCHIVE_TARGET));
            QVERIFY(IsEnabled(d, IDC_ARCHIVE_NO_OVERWRITE));
            // Create Dir turns both controls off first. The Copy File row must then see them come
            // back on, which a click on the button that was already checked at the start would not
            // prove.
            Click(d, IDC_ARCHIVE_CREATE_DIR);
            Click(d, radio);
            QCOMPARE(IsEnabled(d, IDC_ARCHIVE_TARGET), target);
            QCOMPARE(IsEnabled(d, IDC_ARCHIVE_NO_OVERWRITE), box);
            Click(d, IDC_ARCHIVE_CANCEL);
        });
        // Cancel leaves the result empty; a caller can tell it from Schedule, which stores the
        // word "Schedule".
        QCOMPARE(dlg.m_strResult, "");
    }

    void basicEditOpensOnTheStoredChoices() {
        CBasicArchiveDlg dlg;
        TaskRow row;
        row[TaskTitle] = "Old logs";
        // The operation is stored as its position among the radio buttons, counted from 0: Copy
        // File 0, Create File 1, Delete File 2, Move File 3, Rename 4, Create Dir 5. So "2" must
        // open on Delete File, which uses neither the target nor the box.
        row[Param1] = "2";
        row[Param2] = "/var/tmp/old.log";
        row[Param3] = "NoData";
        row[Param4] = "0";
        // Loading and the edit flag both come before Run, since the lambda expects the stored
        // choices to be on show as soon as the dialog is open.
        dlg.LoadTaskColumns(row);
        dlg.m_bEditMode = true;
        Run(dlg, [](CDialog& d) {
            QCOMPARE(ItemText(d, IDC_ARCHIVE_TITLE), "Old logs");
            QCOMPARE(ItemText(d, IDC_ARCHIVE_SOURCE), "/var/tmp/old.log");
            QCOMPARE(ItemText(d, IDC_ARCHIVE_TARGET), "");  // an empty cell, not the word NoData
            QVERIFY(IsChecked(d, IDC_ARCHIVE_DELETE));
            QVERIFY(!IsChecked(d, IDC_ARCHIVE_NO_OVERWRITE));
            QVERIFY(!IsEnabled(d, IDC_ARCHIVE_TARGET));
            QVERIFY(!IsEnabled(d, IDC_ARCHIVE_NO_OVERWRITE));
            // Escape typed in the title field must close the dialog; nothing else in this test
            // ends it.
            QTest::keyClick(d.GetDlgItem(IDC_ARCHIVE_TITLE), Qt::Key_Escape);
        });
    }

    void basicScheduleHandsOnTheStoredTextsAndTheRowRoundTrips() {
        CBasicArchiveDlg dlg;
        Run(dlg, [](CDialog& d) {
            SetItemText(d, IDC_ARCHIVE_TITLE, "Move report");
            SetItemText(d, IDC_ARCHIVE_SOURCE, "/home/u/report.txt");
            SetItemText(d, IDC_ARCHIVE_TARGET, "/home/u/old report.txt");
            // The box starts checked, so a single click clears it. This has to come before Move
            // File is chosen, because that operation disables the box.
            Click(d, IDC_ARCHIVE_NO_OVERWRITE);
            Click(d, IDC_ARCHIVE_MOVE);
            Click(d, IDC_ARCHIVE_SCHEDULE);
        });
        QCOMPARE(dlg.m_strResult, "Schedule");
        QCOMPARE(dlg.m_strOperation, "3");
        // The cleared box is stored as "0" although Move File had disabled it by the time Schedule
        // was clicked: the state of a disabled control still counts.
        QCOMPARE(dlg.m_strNoOverwrite, "0");

        TaskRow row;
        dlg.WriteTaskColumns(row);
        QCOMPARE(row[TaskTitle], "Move report");
        QCOMPARE(row[TaskType], "Basic Archive");
        QCOMPARE(row[Param1], "3");
        QCOMPARE(row[Param2], "/home/u/report.txt");
        QCOMPARE(row[Param3], "/home/u/old report.txt");
        QCOMPARE(row[Param4], "0");
        // The basic task fills four parameters, operation, source, target and no-overwrite, so the
        // fifth column must come out empty.
        QCOMPARE(row[Param5], "");

        // The second dialog is never shown, so loading and writing alone have to reproduce the
        // row. Comparing whole rows also catches a column that one side writes and the other does
        // not read.
        CBasicArchiveDlg loaded;
        loaded.LoadTaskColumns(row);
        TaskRow again;
        loaded.WriteTaskColumns(again);
        QCOMPARE(again, row);
    }

    void basicTestShowsItsOutcomeInABox() {
        // The two files differ in content, so reading b.txt afterwards tells whether the copy took
        // place.
        Write(Path("a.txt"), "new");
        Write(Path("b.txt"), "old");
        CBasicArchiveDlg dlg;
        MessageBoxScript boxes;
        Run(dlg, [&](CDialog& d) {
            SetItemText(d, IDC_ARCHIVE_SOURCE, Path("a.txt"));
            SetItemText(d, IDC_ARCHIVE_TARGET, Path("b.txt"));
            Click(d, IDC_ARCHIVE_TEST);  // the box is checked: the existing target stays
            // The result text, and the system's reason on a second line.
            QCOMPARE(boxes.Texts(),
                     std::vector<std::string>{
                         "Basic Archive Task failed: File Manipulation did not work\n"
                         "File exists: " +
                         Path("b.txt")});
            QCOMPARE(boxes.shown[0].caption, "Vantrell");
            // The low four bits of a message box type name its set of buttons. The mask keeps an
            // icon flag in the higher bits from disturbing the comparison.
            QCOMPARE(boxes.shown[0].type & 0xF, MB_OK);
            QCOMPARE(Read(Path("b.txt")), "old");
            // With the box cleared the same two paths may overwrite, so b.txt goes from "old" to
            // "new". The title given next also changes the message, which from then on names the
            // task in quotes.
            Click(d, IDC_ARCHIVE_NO_OVERWRITE);
            SetItemText(d, IDC_ARCHIVE_TITLE, "Notes");
            Click(d, IDC_ARCHIVE_TEST);
            // A run that went well says so too.
            QCOMPARE(boxes.Texts().back(), "Basic Archive Task 'Notes': No Error Detected");
            QCOMPARE(Read(Path("b.txt")), "new");
            QVERIFY(d.IsRunningModal());
            Click(d, IDC_ARCHIVE_CANCEL);
        });
        // The outcome of the last Test stays in m_strRunResult after Cancel, while m_strResult,
        // which tells how the dialog was closed, remains empty.
        QCOMPARE(dlg.m_strRunResult, "No Error Detected");
        QCOMPARE(dlg.m_strResult, "");
    }

    void basicBrowsePutsTheChosenPathAndCaption() {
        CBasicArchiveDlg dlg;
        FileDialogScript files;
        // Answers are used up in the order they are queued: a path for the source, then nullopt,
        // which plays a cancelled dialog. The path is plain text here, and no such file is
        // created.
        files.Choose(Path("data/book.txt"));
        files.Choose(std::nullopt);
        Run(dlg, [&](CDialog& d) {
            SetItemText(d, IDC_ARCHIVE_TITLE, "typed before browsing");
            Click(d, IDC_ARCHIVE_BROWSE_SOURCE);
            QCOMPARE(ItemText(d, IDC_ARCHIVE_SOURCE), Path("data/book.txt"));
            QCOMPARE(ItemText(d, IDC_ARCHIVE_TITLE), "typed before browsing");
            // Browsing puts the bare file name in the window's caption and leaves the task's title
            // field as typed.
            QCOMPARE(d.windowTitle(), "book.txt");
            Click(d, IDC_ARCHIVE_BROWSE_TARGET);  // cancelled: nothing changes
            QCOMPARE(ItemText(d, IDC_ARCHIVE_TARGET), "");
            Click(d, IDC_ARCHIVE_CANCEL);
        });
        // The cancelled request is recorded too, hence two. The details checked below are those of
        // the first, for the source.
        QCOMPARE(files.requests.size(), size_t(2));
        const FileDialogRequest& r = files.requests[0];
        QVERIFY(r.open);
        QCOMPARE(r.title, "File Name");
        QCOMPARE(r.defaultExt, ".Exe");
        // Descriptions and patterns alternate between single bars, and a double bar ends the
        // filter.
        QCOMPARE(r.filter, "All Files *.*|*.*||");
        QVERIFY(r.flags & OFN_FILEMUSTEXIST);
    }

    void titleLongerThanThirtyIsRefused() {
        CBasicArchiveDlg dlg;
        MessageBoxScript boxes;
        Run(dlg, [&](CDialog& d) {
            // 31 characters are one more than the limit. Schedule must show the message and keep
            // the dialog open, so that the user can shorten the text.
            SetItemText(d, IDC_ARCHIVE_TITLE, std::string(31, 't'));
            Click(d, IDC_ARCHIVE_SCHEDULE);
            QVERIFY(d.IsRunningModal());
            QCOMPARE(boxes.Texts(),
                     std::vector<std::string>{"Please enter no more than 30 characters."});
            Click(d, IDC_ARCHIVE_CANCEL);
        });
        QCOMPARE(dlg.m_strResult, "");
    }

    // No window is opened: LoadTaskColumns followed by RunTask is all a scheduled run needs. The
    // row says operation "0", copy, with "1" for no overwriting.
    void basicScheduledRunWorksFromTheRow() {
        Write(Path("src.txt"), "contents");
        TaskRow row;
        row[TaskTitle] = "Copy";
        row[Param1] = "0";
        row[Param2] = Path("src.txt");
        row[Param3] = Path("copy of src.txt");
        row[Param4] = "1";
        CBasicArchiveDlg dlg;
        dlg.LoadTaskColumns(row);
        dlg.RunTask();
        QCOMPARE(dlg.m_strRunResult, "No Error Detected");
        QCOMPARE(Read(Path("copy of src.txt")), "contents");
        dlg.RunTask();  // the copy now exists and must not be replaced
        QCOMPARE(dlg.m_strRunResult, "File Manipulation did not work");

        // The row is loaded again with just the target changed. The stored word stands for an
        // empty path, so the copy must fail for want of a target.
        row[Param3] = "NoData";  // an empty target read back from the store
        dlg.LoadTaskColumns(row);
        dlg.RunTask();
        QCOMPARE(dlg.m_strRunResult, "File Manipulation did not work");
        QVERIFY(!QFileInfo::exists(QString::fromStdString(Path("NoData"))));
    }

    // --- Advanced archive ---

    void advOperationsEnableWhatTheyUse_data() {
        // Here the last column is about the subdirectory box, which the advanced dialog has in
        // place of the no-overwrite box.
        QTest::addColumn<int>("radio");
        QTest::addColumn<bool>("target");
        QTest::addColumn<bool>("box");
        QTest::newRow("Create Directory") << int(IDC_ARCHIVE_CREATE_DIR) << false << false;
        QTest::newRow("Copy Files") << int(IDC_ARCHIVE_COPY) << true << true;
        QTest::newRow("Move/Rename File") << int(IDC_ARCHIVE_MOVE) << true << false;
    }

    void advOperationsEnableWhatTheyUse() {
        QFETCH(int, radio);
        QFETCH(bool, target);
        QFETCH(bool, box);
        CAdvArchiveDlg dlg;
        Run(dlg, [&](CDialog& d) {
            QCOMPARE(d.windowTitle(), "Advanced Archive");
            // A new advanced task opens on Create Directory with month names in both groups and no
            // subdirectory, so target and box start disabled.
            QVERIFY(IsChecked(d, IDC_ARCHIVE_CREATE_DIR));
            QVERIFY(IsChecked(d, IDC_ARCHIVE_NAME_MONTH));
            QVERIFY(IsChecked(d, IDC_ARCHIVE_SUBDIR_MONTH));
            QVERIFY(!IsChecked(d, IDC_ARCHIVE_SUBDIR));
            QVERIFY(!IsEnabled(d, IDC_ARCHIVE_TARGET));
            QVERIFY(!IsEnabled(d, IDC_ARCHIVE_SUBDIR));
            // Copy Files enables both controls first, so the rows that expect one of them disabled
            // prove that their own radio button turned it off.
            Click(d, IDC_ARCHIVE_COPY);
            Click(d, radio);
            QCOMPARE(IsEnabled(d, IDC_ARCHIVE_TARGET), target);
            QCOMPARE(IsEnabled(d, IDC_ARCHIVE_SUBDIR), box);
            Click(d, IDC_ARCHIVE_CANCEL);
        });
        QCOMPARE(dlg.m_strResult, "");
    }

    void advScheduleHandsOnTheStoredTexts_data() {
        QTest::addColumn<int>("operation");
        // Text columns are QString because Qt Test stores a streamed string literal as one. The
        // std::string members are converted before they are compared.
        QTest::addColumn<QString>("operationText");
        QTest::addColumn<QString>("subdirOn");
        QTest::newRow("copy into a subdirectory") << int(IDC_ARCHIVE_COPY) << "1"
                                                  << "1";
        QTest::newRow("move never uses one") << int(IDC_ARCHIVE_MOVE) << "2"
                                             << "0";
    }

    void advScheduleHandsOnTheStoredTexts() {
        QFETCH(int, operation);
        QFETCH(QString, operationText);
        QFETCH(QString, subdirOn);
        CAdvArchiveDlg dlg;
        Run(dlg, [&](CDialog& d) {
            SetItemText(d, IDC_ARCHIVE_TITLE, "Monthly");
            SetItemText(d, IDC_ARCHIVE_SOURCE, "/home/u/book.txt");
            // Copy Files is chosen before the target and the box are touched, since both are
            // disabled under the operation a new task opens on. The operation under test follows
            // at the end.
            Click(d, IDC_ARCHIVE_COPY);
            SetItemText(d, IDC_ARCHIVE_TARGET, "/home/u/backup");
            Click(d, IDC_ARCHIVE_SUBDIR);
            Click(d, IDC_ARCHIVE_SUBDIR_DATE);
            Click(d, IDC_ARCHIVE_NAME_TIME);
            Click(d, operation);
            // Choosing Move/Rename leaves the check mark in place though it disables the box.
            // Schedule then stores "0" for the subdirectory, so the stored value depends on the
            // operation as well as on the check mark.
            QVERIFY(IsChecked(d, IDC_ARCHIVE_SUBDIR));
            Click(d, IDC_ARCHIVE_SCHEDULE);
        });
        QCOMPARE(dlg.m_strResult, "Schedule");
        QCOMPARE(QString::fromStdString(dlg.m_strOperation), operationText);
        // The bases count from 0 as month, date, time. The time button gives "2" for the file name
        // and the date button "1" for the subdirectory, which is stored even when no subdirectory
        // is used.
        QCOMPARE(dlg.m_strNameBasis, "2");
        QCOMPARE(QString::fromStdString(dlg.m_strSubdirOn), subdirOn);
        QCOMPARE(dlg.m_strSubdirBasis, "1");

        TaskRow row;
        dlg.WriteTaskColumns(row);
        QCOMPARE(row[TaskType], "Adv Archive");
        QCOMPARE(row[TaskTitle], "Monthly");
        QCOMPARE(QString::fromStdString(row[Param1]), operationText);
        QCOMPARE(row[Param2], "/home/u/book.txt");
        QCOMPARE(row[Param3], "/home/u/backup");
        QCOMPARE(row[Param4], "2");
        QCOMPARE(QString::fromStdString(row[Param5]), subdirOn);
        QCOMPARE(row[Param6], "1");

        // Loaded for an edit, the dialog opens on the same choices and hands the same row on.
        CAdvArchiveDlg edited;
        edited.LoadTaskColumns(row);
        edited.m_bEditMode = true;
        Run(edited, [&](CDialog& d) {
            QVERIFY(IsChecked(d, operation));
            QVERIFY(IsChecked(d, IDC_ARCHIVE_NAME_TIME));
            QVERIFY(IsChecked(d, IDC_ARCHIVE_SUBDIR_DATE));
            // In the move row the box opens unchecked, although it was checked when the task was
            // first scheduled: the dialog shows what was stored.
            QCOMPARE(IsChecked(d, IDC_ARCHIVE_SUBDIR), subdirOn == "1");
            QVERIFY(IsEnabled(d, IDC_ARCHIVE_TARGET));
            Click(d, IDC_ARCHIVE_SCHEDULE);
        });
        TaskRow again;
        edited.WriteTaskColumns(again);
        QCOMPARE(again, row);
    }

    void advBrowseCutsToTheDirectory() {
        CAdvArchiveDlg dlg;
        FileDialogScript files;
        files.Choose("/srv/archive/any.txt");  // source while Create Directory: its directory
        files.Choose("/srv/data/book.txt");    // source while Copy Files: the file
        files.Choose("/srv/backup/x.dat");     // target: always the directory
        Run(dlg, [](CDialog& d) {
            Click(d, IDC_ARCHIVE_BROWSE_SOURCE);
            QCOMPARE(ItemText(d, IDC_ARCHIVE_SOURCE), "/srv/archive");
            // The caption takes the file's name even where the field is given its directory alone.
            QCOMPARE(d.windowTitle(), "any.txt");
            Click(d, IDC_ARCHIVE_COPY);
            Click(d, IDC_ARCHIVE_BROWSE_SOURCE);
            QCOMPARE(ItemText(d, IDC_ARCHIVE_SOURCE), "/srv/data/book.txt");
            Click(d, IDC_ARCHIVE_BROWSE_TARGET);
            QCOMPARE(ItemText(d, IDC_ARCHIVE_TARGET), "/srv/backup");
            QCOMPARE(d.windowTitle(), "x.dat");
            Click(d, IDC_ARCHIVE_CANCEL);
        });
        QCOMPARE(files.requests.size(), size_t(3));
        QCOMPARE(files.requests[2].title, "File Name");
    }

    void advTestCopiesUnderADatedNameOnce() {
        Write(Path("book.txt"), "chapter");
        // The run makes the dated subdirectory itself, but the target directory above it has to be
        // there already.
        QVERIFY(QDir(m_dir->path()).mkdir("backup"));
        CAdvArchiveDlg dlg;
        // Replaces the dialog's clock before Test is clicked; with the real date the expected
        // names below would not match.
        dlg.m_now = March19;
        MessageBoxScript boxes;
        Run(dlg, [&](CDialog& d) {
            SetItemText(d, IDC_ARCHIVE_SOURCE, Path("book.txt"));
            Click(d, IDC_ARCHIVE_COPY);
            SetItemText(d, IDC_ARCHIVE_TARGET, Path("backup"));
            Click(d, IDC_ARCHIVE_NAME_DATE);
            // The subdirectory keeps its month basis while the file takes the date, so book.txt
            // lands in backup/Mar99 as Mar19-99.txt.
            Click(d, IDC_ARCHIVE_SUBDIR);
            Click(d, IDC_ARCHIVE_TEST);
            QCOMPARE(boxes.Texts(),
                     std::vector<std::string>{"Adv Archive Task: No Error Detected"});
            QVERIFY(IsDir(Path("backup/Mar99")));
            QCOMPARE(Read(Path("backup/Mar99/Mar19-99.txt")), "chapter");
            // The second run finds Mar99 already there and accepts it. What it reports is the file
            // inside, as the path in the reason shows.
            Click(d, IDC_ARCHIVE_TEST);  // the same name again: nothing is overwritten
            QCOMPARE(boxes.Texts().back(),
                     "Adv Archive Task failed: File Manipulation did not work\n"
                     "File exists: " +
                         Path("backup/Mar99/Mar19-99.txt"));
            Click(d, IDC_ARCHIVE_CANCEL);
        });
        QCOMPARE(dlg.m_strResult, "");
    }

    void advScheduledRunWorksFromTheRow() {
        TaskRow row;
        row[TaskTitle] = "Month folder";
        // Operation "0" makes a directory named by the month, "Mar99", inside the directory given
        // as the source. The target column is not used for it.
        row[Param1] = "0";
        row[Param2] = m_dir->path().toStdString();
        row[Param3] = "NoData";
        row[Param4] = "0";
        row[Param5] = "0";
        row[Param6] = "0";
        CAdvArchiveDlg dlg;
        dlg.m_now = March19;
        dlg.LoadTaskColumns(row);
        dlg.RunTask();
        QCOMPARE(dlg.m_strRunResult, "No Error Detected");
        QVERIFY(IsDir(Path("Mar99")));
        // Mar99 is now the very thing to be made, so its presence is a failure, unlike the
        // subdirectory of a copy, which may exist beforehand.
        dlg.RunTask();  // a second run in the same month
        QCOMPARE(dlg.m_strRunResult, "File Manipulation did not work");
    }

    void helpButtonsOpenTheirTopics() {
        // The path is set before the buttons are clicked, because they open their topic from that
        // file. The topic number appears as the fragment of the browser's address.
        SetHelpFilePath(VANTRELL_HELP_SOURCE);
        CBasicArchiveDlg basic;
        Run(basic, [](CDialog& d) {
            Click(d, IDC_ARCHIVE_HELP);
            QVERIFY(HelpBrowser());
            QCOMPARE(HelpBrowser()->source().fragment(), "17");
            Click(d, IDC_ARCHIVE_CANCEL);
        });
        // CloseHelp is not called in between, so this click must take HelpBrowser() from topic 17
        // to topic 18.
        CAdvArchiveDlg adv;
        Run(adv, [](CDialog& d) {
            Click(d, IDC_ARCHIVE_HELP);
            QCOMPARE(HelpBrowser()->source().fragment(), "18");
            Click(d, IDC_ARCHIVE_CANCEL);
        });
    }
};

// Supplies main with the application object that widgets need. The moc output is included below it
// because the Q_OBJECT class is defined in a .cpp file and not in a header.
QTEST_MAIN(ArchiveDialogTest)
#include "archive_dialog_test.moc"
