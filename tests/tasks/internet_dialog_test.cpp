// The e-mail and web download dialogs as real widgets: what a new task and an edit show, the
// lists and their stored texts, the proxy radios, and the parameter file and command line that
// a run hands to the helper (a stand-in runtime records its arguments).
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "DialogDriver.h"
#include "EmailDlg.h"
#include "ResourceIds.h"
#include "ScheduleDlg.h"
#include "SchedulerDlg.h"
#include "TaskDialogTestSupport.h"
#include "WebDownloadDlg.h"

namespace {

// Asks for the id first as a list box and then as a combo box; the request that does not fit gives
// null and adds nothing, so one helper serves both kinds of control. Entries come in display
// order, which the test of the reversed recipients relies on.
QStringList Items(CDialog& d, int id) {
    QStringList items;
    if (auto* list = d.GetDlgItemAs<QListWidget>(id))
        for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    if (auto* combo = d.GetDlgItemAs<QComboBox>(id))
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// A combo box answers with its current text. A list box answers with its current item, or with an
// empty string when it has none or when the id names neither kind of control.
QString Selected(CDialog& d, int id) {
    if (auto* combo = d.GetDlgItemAs<QComboBox>(id)) return combo->currentText();
    auto* list = d.GetDlgItemAs<QListWidget>(id);
    return list && list->currentItem() ? list->currentItem()->text() : QString();
}

}  // namespace

// A test typically fills a dialog's members or loads a TaskRow, opens the dialog with Run and
// works its controls inside the lambda; members and written rows are compared after Run returns,
// when the closing click has taken effect. Tests that start a helper call
// InstallRecordingRuntime() first and then compare the recorded arguments or the parameter file.
// The paths hang off m_dir, which init() renews, so files of one test do not reach the next. A
// failed QCOMPARE leaves only the function or lambda it stands in.
class InternetDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::string Base() const { return m_dir->path().toStdString() + "/base"; }
    // Has to lie directly below Base(): the dialogs are given only this path as m_strWorkDir, and
    // the e-mail run test expects them to arrive at Base(), and from there at the runtime, on
    // their own.
    std::string WorkDir() const { return Base() + "/Programs"; }

    // B/jre/bin/jrew as a stand-in runtime: it writes its arguments, one a line, to args.txt.
    void InstallRecordingRuntime() {
        QVERIFY(QDir().mkpath(QString::fromStdString(Base() + "/jre/bin")));
        const std::string runtime = Base() + "/jre/bin/jrew";
        // The script's printf repeats its format for each argument, so an argument with blanks
        // still takes one line. The output goes to args.tmp and is then renamed within the same
        // directory, so RecordedArgs(), which waits for args.txt to exist, cannot read it half
        // written.
        Write(runtime,
              "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + WorkDir() + "/args.tmp\"\nmv \"" +
                  WorkDir() + "/args.tmp\" \"" + WorkDir() + "/args.txt\"\n",
              true);
    }
    // Waits up to 400 rounds of 50 ms, 20 seconds in all, for the file to appear, with Qt's events
    // running meanwhile. The file is removed after reading, so a second call waits for the next
    // run instead of returning the last one's arguments.
    std::string RecordedArgs() {
        const std::string path = WorkDir() + "/args.txt";
        for (int i = 0; i < 400 && !QFile::exists(QString::fromStdString(path)); ++i)
            QTest::qWait(50);
        std::string args = Read(path);
        QFile::remove(QString::fromStdString(path));
        return args;
    }

  private slots:
    // Qt Test calls this before each test function. The assignment destroys the previous
    // QTemporaryDir, which deletes its files, and mkpath then creates base and Programs in one go.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(QString::fromStdString(WorkDir())));
    }

    // --- E-mail ---

    void emailNewTaskOpensOnTheDefaults() {
        CEmailDlg dlg;
        dlg.m_strServer = "Enter Server Name";  // what the creation flow presets the first time
        // Leftover values in the members: a dialog opened for a new task must show an empty title
        // and an empty recipient list in spite of them.
        dlg.m_strTitle = "old";
        dlg.m_strRecipients = "TO:left@over,";
        Run(dlg, [](CDialog& d) {
            QCOMPARE(d.windowTitle(), "Email");
            // The remembered default is a prompt: shown greyed, never as the field's text.
            QCOMPARE(ItemText(d, IDC_EMAIL_SERVER), "");
            QCOMPARE(d.GetDlgItemAs<QLineEdit>(IDC_EMAIL_SERVER)->placeholderText(),
                     "Enter Server Name");
            QCOMPARE(ItemText(d, IDC_EMAIL_PORT), "25");
            QCOMPARE(ItemText(d, IDC_EMAIL_TITLE), "");
            QCOMPARE(Items(d, IDC_EMAIL_KIND), (QStringList{"TO:", "CC:", "BCC:"}));
            QCOMPARE(Selected(d, IDC_EMAIL_KIND), "TO:");
            QVERIFY(Items(d, IDC_EMAIL_RECIPIENTS).isEmpty());
            QVERIFY(Items(d, IDC_EMAIL_ATTACHMENTS).isEmpty());
            // Enlarged, the message and the lists take the room; Cancel keeps to the corner.
            QWidget* message = d.GetDlgItem(IDC_EMAIL_MESSAGE);
            QWidget* recipients = d.GetDlgItem(IDC_EMAIL_RECIPIENTS);
            QWidget* cancel = d.GetDlgItem(IDC_EMAIL_CANCEL);
            const QSize before = message->size(), listBefore = recipients->size();
            // QRect::right() is left + width - 1, so this gap is one pixel more than the visible
            // one. That does no harm, as the same formula is used again after the resize and only
            // the two results are compared.
            const int rightGap = d.width() - cancel->geometry().right();
            d.resize(d.width() + 200, d.height() + 120);
            QVERIFY(message->width() > before.width() && message->height() > before.height());
            QVERIFY(recipients->width() > listBefore.width());
            // Both have grown by now, so this makes sure that the message did not grow over the
            // list beside it.
            QVERIFY(recipients->geometry().left() > message->geometry().right());
            QCOMPARE(d.width() - cancel->geometry().right(), rightGap);
            Click(d, IDC_EMAIL_CANCEL);
        });
        // Cancel leaves the result empty; Schedule sets it to "Schedule", as the next test shows.
        // This is how the two ways out are told apart.
        QCOMPARE(dlg.m_strResult, "");
    }

    void emailListsAddRemoveAndTheirStoredTexts() {
        CEmailDlg dlg;
        dlg.m_strServer = "mail.example.org";
        // The blank in the name is deliberate: the path has to reach the list and the stored text
        // as it is, without quotes.
        const std::string report = m_dir->path().toStdString() + "/report one.pdf";
        Write(report, "%PDF");
        MessageBoxScript boxes;
        Run(dlg, [&](CDialog& d) {
            SetItemText(d, IDC_EMAIL_FROM, "me@example.org");
            SetItemText(d, IDC_EMAIL_RECIPIENT, "anna@example.org");
            Click(d, IDC_EMAIL_ADD_RECIPIENT);
            QCOMPARE(ItemText(d, IDC_EMAIL_RECIPIENT), "");
            // Index 2 is "BCC:" in the order TO:, CC:, BCC:. The kind stays selected after Add,
            // which is why the empty entry two clicks later becomes a bare "BCC:".
            SelectIndex(d, IDC_EMAIL_KIND, 2);
            SetItemText(d, IDC_EMAIL_RECIPIENT, "hidden@example.org");
            Click(d, IDC_EMAIL_ADD_RECIPIENT);
            Click(d, IDC_EMAIL_ADD_RECIPIENT);  // an empty entry still adds the bare kind
            QCOMPARE(Items(d, IDC_EMAIL_RECIPIENTS),
                     (QStringList{"TO:anna@example.org", "BCC:hidden@example.org", "BCC:"}));
            // Remove takes the selected entry and leaves what the user typed elsewhere.
            SetItemText(d, IDC_EMAIL_SUBJECT, "typed");
            SelectIndex(d, IDC_EMAIL_RECIPIENTS, 2);
            Click(d, IDC_EMAIL_REMOVE_RECIPIENT);
            QCOMPARE(Items(d, IDC_EMAIL_RECIPIENTS),
                     (QStringList{"TO:anna@example.org", "BCC:hidden@example.org"}));
            QCOMPARE(ItemText(d, IDC_EMAIL_SUBJECT), "typed");
            // Index -1 clears the selection, so the click on Remove has no entry to work on.
            SelectIndex(d, IDC_EMAIL_ATTACHMENTS, -1);
            Click(d, IDC_EMAIL_REMOVE_ATTACHMENT);  // nothing selected: nothing happens

            SetItemText(d, IDC_EMAIL_ATTACHMENT, report);
            Click(d, IDC_EMAIL_ADD_ATTACHMENT);
            Click(d, IDC_EMAIL_ADD_ATTACHMENT);  // an empty entry is refused
            QCOMPARE(Items(d, IDC_EMAIL_ATTACHMENTS), QStringList{QString::fromStdString(report)});
            // The comparison covers the whole list of boxes so far: it also proves that adding the
            // bare kind and removing without a selection brought up no box.
            QCOMPARE(boxes.Texts(),
                     std::vector<std::string>{
                         "Please enter the file to attach, or choose it with Browse."});
            QTest::keyClicks(d.GetDlgItem(IDC_EMAIL_MESSAGE), "Hello");
            // In a dialog the Return key can also press the default button. Here it must stay in
            // the message field, hence the check below that the dialog is still open.
            QTest::keyClick(d.GetDlgItem(IDC_EMAIL_MESSAGE), Qt::Key_Return);  // a new line
            QTest::keyClicks(d.GetDlgItem(IDC_EMAIL_MESSAGE), "there");
            QVERIFY(d.IsRunningModal());
            Click(d, IDC_EMAIL_SCHEDULE);
        });
        QCOMPARE(dlg.m_strResult, "Schedule");
        QCOMPARE(dlg.m_strRecipients, "TO:anna@example.org,BCC:hidden@example.org,");
        QCOMPARE(dlg.m_strAttachments, report + ",");
        QCOMPARE(dlg.m_strMessage, "Hello\r\nthere");  // a line break held as CR LF

        TaskRow row;
        dlg.WriteTaskColumns(row);
        QCOMPARE(row[TaskType], "Email");
        QCOMPARE(row[Param1], dlg.m_strServer);
        QCOMPARE(row[Param2], "25");
        QCOMPARE(row[Param3], "typed");
        QCOMPARE(row[Param5], dlg.m_strRecipients);
        QCOMPARE(row[Param6], dlg.m_strAttachments);
        QCOMPARE(row[Param7], "Hello\r\nthere");
        // Loading the row into a fresh dialog and writing it again must give an equal row. A
        // column that is read into the wrong member or lost on the way shows up here, even if it
        // is not compared by name above.
        CEmailDlg loaded;
        loaded.LoadTaskColumns(row);
        TaskRow again;
        loaded.WriteTaskColumns(again);
        QCOMPARE(again, row);
    }

    // The list shows the stored entries last first, and Schedule stores them in the order shown:
    // "TO:A,CC:B," opens as CC:B, TO:A and is saved as "CC:B,TO:A,". Editing without a change thus
    // still turns the order round.
    void emailEditListsTheStoredEntriesInReverse() {
        CEmailDlg dlg;
        TaskRow row;
        row[TaskTitle] = "Report";
        row[Param1] = "mail.example.org";
        row[Param2] = "587";
        row[Param4] = "me@example.org";
        row[Param5] = "TO:A,CC:B,";
        // "NoData" in a column means an empty value. It must not turn up as an attachment, and
        // after saving the member is empty rather than "NoData".
        row[Param6] = "NoData";
        row[Param7] = "one\r\ntwo";
        dlg.LoadTaskColumns(row);
        dlg.m_bEditMode = true;
        Run(dlg, [](CDialog& d) {
            QCOMPARE(ItemText(d, IDC_EMAIL_SERVER), "mail.example.org");
            QCOMPARE(ItemText(d, IDC_EMAIL_PORT), "587");
            QCOMPARE(Items(d, IDC_EMAIL_RECIPIENTS), (QStringList{"CC:B", "TO:A"}));
            QVERIFY(Items(d, IDC_EMAIL_ATTACHMENTS).isEmpty());
            // The field holds a line break as a single LF, the member as CR LF. The conversion
            // runs both ways, so the text comes back unchanged after Schedule.
            QCOMPARE(ItemText(d, IDC_EMAIL_MESSAGE), "one\ntwo");
            QCOMPARE(Selected(d, IDC_EMAIL_KIND), "TO:");
            Click(d, IDC_EMAIL_SCHEDULE);
        });
        QCOMPARE(dlg.m_strRecipients, "CC:B,TO:A,");
        QCOMPARE(dlg.m_strAttachments, "");
        QCOMPARE(dlg.m_strMessage, "one\r\ntwo");

        // A text without any comma gives an empty list.
        dlg.m_strRecipients = "TO:A";
        dlg.m_bEditMode = true;
        Run(dlg, [](CDialog& d) {
            QVERIFY(Items(d, IDC_EMAIL_RECIPIENTS).isEmpty());
            Click(d, IDC_EMAIL_CANCEL);
        });
    }

    // Tries the limits at their edge: a subject of 61 characters is refused and one of 60 passes,
    // and so does a title of 31 get refused. A refusal leaves the dialog open.
    void emailFieldLimitsAndBrowse() {
        CEmailDlg dlg;
        MessageBoxScript boxes;
        FileDialogScript files;
        const std::string chosen = m_dir->path().toStdString() + "/figures.xlsx";
        // The answer has to be queued before Browse is clicked. The file itself is not created, as
        // Browse only passes the path on.
        files.Choose(chosen);
        Run(dlg, [&](CDialog& d) {
            SetItemText(d, IDC_EMAIL_SUBJECT, std::string(61, 's'));
            Click(d, IDC_EMAIL_SCHEDULE);
            QCOMPARE(boxes.Texts(),
                     std::vector<std::string>{"Please enter no more than 60 characters."});
            SetItemText(d, IDC_EMAIL_SUBJECT, std::string(60, 's'));
            SetItemText(d, IDC_EMAIL_TITLE, std::string(31, 't'));
            Click(d, IDC_EMAIL_SCHEDULE);
            // The subject now has exactly 60 characters, so the check moves on to the title. A
            // message about 30 characters therefore also proves that 60 were accepted.
            QCOMPARE(boxes.Texts().back(), "Please enter no more than 30 characters.");
            QVERIFY(d.IsRunningModal());
            SetItemText(d, IDC_EMAIL_TITLE, std::string(30, 't'));

            Click(d, IDC_EMAIL_BROWSE);
            QCOMPARE(files.requests.size(), size_t(1));
            QCOMPARE(files.requests[0].title, "File Name");
            QCOMPARE(files.requests[0].defaultExt, ".Exe");
            // The filter is a label and a pattern parted by a bar and closed by two: the label is
            // "All Files *.*", the pattern "*.*".
            QCOMPARE(files.requests[0].filter, "All Files *.*|*.*||");
            QVERIFY(files.requests[0].open);
            // The path goes into the entry field, not yet into the list.
            QCOMPARE(ItemText(d, IDC_EMAIL_ATTACHMENT), chosen);
            QVERIFY(Items(d, IDC_EMAIL_ATTACHMENTS).isEmpty());
            // Browse also puts the name of the chosen file, without its directory, into the window
            // title.
            QCOMPARE(d.windowTitle(), "figures.xlsx");
            Click(d, IDC_EMAIL_CANCEL);
        });
    }

    // Runs a stored task without opening the dialog: the columns are loaded, RunTask() writes the
    // parameter file and starts the helper. The file has server, port, subject, sender,
    // recipients, attachments and message in this order. The empty subject and attachments keep
    // their blank lines, so the fields after them do not move up.
    void emailRunWritesEmailTxtAndStartsMMail() {
        InstallRecordingRuntime();
        CEmailDlg dlg;
        TaskRow row;
        row[TaskTitle] = "Weekly";
        row[Param1] = "smtp.example.org";
        row[Param2] = "587";
        row[Param3] = "NoData";  // an empty subject
        row[Param4] = "me@example.org";
        row[Param5] = "TO:a@example.org,BCC:b@example.org,";
        row[Param6] = "NoData";
        row[Param7] = "Hi,\r\n\r\nbye";
        dlg.LoadTaskColumns(row);
        // Must be set before RunTask(), because the base directory, the runtime and the parameter
        // file are all derived from it.
        dlg.m_strWorkDir = WorkDir();
        dlg.RunTask();
        QCOMPARE(dlg.m_strRunResult, "None");
        QCOMPARE(dlg.m_strBaseDir, Base());
        QCOMPARE(dlg.m_strParamFile, WorkDir() + "/email.txt");
        QCOMPARE(dlg.m_strHelperPath, Base() + "/jre/bin/jrew");
        // The helper is a process of its own and may still be running when RunTask() returns, so
        // the arguments are waited for here.
        const std::string args = RecordedArgs();
        QCOMPARE(args, "-cp\n" + WorkDir() + ";" + WorkDir() + "/mail.jar;" + WorkDir() +
                           "/Activation.jar\nMMail\n" + WorkDir() + "/email.txt\n");
        // Lines end in CR LF, the last one in nothing; a line break of the message in CR CR LF.
        QCOMPARE(Read(WorkDir() + "/email.txt"),
                 "smtp.example.org\r\n587\r\n\r\nme@example.org\r\n"
                 "TO:a@example.org,BCC:b@example.org,\r\n\r\nHi,\r\r\n\r\r\nbye");
    }

    // --- Web page download ---

    void webNewTaskOpensOnTheDefaults() {
        CWebDownloadDlg dlg;
        dlg.m_strServer = "proxy.example.org";  // the remembered proxy server
        dlg.m_strUrl = "http://old";
        Run(dlg, [](CDialog& d) {
            QCOMPARE(d.windowTitle(), "Web Page Download");
            QCOMPARE(ItemText(d, IDC_WEB_URL), "http://");
            QCOMPARE(ItemText(d, IDC_WEB_LOCAL_FILE), "~/test.html");
            // Unlike the mail server's preset, the remembered proxy is real field text. It is
            // shown even though "None" is chosen and the field is disabled.
            QCOMPARE(ItemText(d, IDC_WEB_SERVER), "proxy.example.org");
            QCOMPARE(ItemText(d, IDC_WEB_PORT), "");
            QVERIFY(IsChecked(d, IDC_WEB_PROXY_NONE));
            QVERIFY(!IsEnabled(d, IDC_WEB_SERVER));
            QVERIFY(!IsEnabled(d, IDC_WEB_PORT));
            // Escape has to act like Cancel, also while the focus is in a text field; the empty
            // result below confirms it.
            QTest::keyClick(d.GetDlgItem(IDC_WEB_URL), Qt::Key_Escape);
        });
        QCOMPARE(dlg.m_strResult, "");
    }

    // Goes through the three proxy choices in one sitting. HTTP brings port 80, SOCKS 1080; going
    // back to "None" disables the fields but keeps their text, so the file ends in "proxy" and
    // "1080" although both proxy flags are false.
    void webProxyRadiosAndTheFileTheyWrite() {
        InstallRecordingRuntime();
        CWebDownloadDlg dlg;
        dlg.m_strWorkDir = WorkDir();
        MessageBoxScript boxes;
        Run(dlg, [&](CDialog& d) {
            SetItemText(d, IDC_WEB_URL, "http://example.org/index.html");
            SetItemText(d, IDC_WEB_SERVER, "proxy");
            Click(d, IDC_WEB_PROXY_HTTP);
            QVERIFY(IsEnabled(d, IDC_WEB_SERVER));
            QCOMPARE(ItemText(d, IDC_WEB_PORT), "80");
            // The radios change the port and the state of the fields. Text typed before the click,
            // such as this address, must survive it.
            QCOMPARE(ItemText(d, IDC_WEB_URL), "http://example.org/index.html");
            Click(d, IDC_WEB_PROXY_SOCKS);
            QCOMPARE(ItemText(d, IDC_WEB_PORT), "1080");
            Click(d, IDC_WEB_PROXY_NONE);
            QVERIFY(!IsEnabled(d, IDC_WEB_PORT));
            QCOMPARE(ItemText(d, IDC_WEB_PORT), "1080");
            // Starts the helper and waits for its report: a stand-in that ends without one
            // is a failure.
            Click(d, IDC_WEB_TEST);
            QCOMPARE(boxes.Texts(),
                     std::vector<std::string>{
                         "WWW Task failed: the helper ended without reporting how the run went"});
            Click(d, IDC_WEB_SCHEDULE);
        });
        // Only the last choice counts: after HTTP, SOCKS and "None" the type is "0" and neither
        // flag is left set.
        QCOMPARE(dlg.m_strProxyType, "0");
        QCOMPARE(dlg.m_strHttpProxy, "false");
        QCOMPARE(dlg.m_strSocksProxy, "false");
        // The class path is the working directory alone here, where the e-mail helper also needs
        // two jars.
        QCOMPARE(RecordedArgs(), "-cp\n" + WorkDir() + "\nwww\n" + WorkDir() + "/www.txt\n");
        // Server and port are written whatever the choice.
        QCOMPARE(Read(WorkDir() + "/www.txt"),
                 "http://example.org/index.html\r\n~/test.html\r\nfalse\r\nfalse\r\nproxy\r\n1080");

        TaskRow row;
        dlg.WriteTaskColumns(row);
        QCOMPARE(row[TaskType], "WWW");
        QCOMPARE(row[Param1], "http://example.org/index.html");
        QCOMPARE(row[Param2], "~/test.html");
        QCOMPARE(row[Param3], "0");
        QCOMPARE(row[Param6], "proxy");
        QCOMPARE(row[Param7], "1080");
    }

    // The parameter file holds one value a line, so a line end left in the address would push each
    // value below it down by one. Both forms are tried, LF on the address and CR LF on the path,
    // and the stored columns must be free of them too.
    void aUrlAndPathPastedWithTheirLineEndsKeepTheFileLineForLine() {
        InstallRecordingRuntime();
        CWebDownloadDlg dlg;
        dlg.m_strWorkDir = WorkDir();
        // The recording runtime gives no report, so the Test click ends in a failure box; this
        // object is there to take it.
        MessageBoxScript boxes;
        auto paste = [](CDialog& d, int id, const QString& text) {
            auto* field = d.GetDlgItemAs<QLineEdit>(id);
            field->selectAll();
            QApplication::clipboard()->setText(text);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        };
        Run(dlg, [&](CDialog& d) {
            paste(d, IDC_WEB_URL, "http://example.org/a.html\n");
            paste(d, IDC_WEB_LOCAL_FILE, "~/a.html\r\n");
            Click(d, IDC_WEB_TEST);
            Click(d, IDC_WEB_SCHEDULE);
        });
        QCOMPARE(Read(WorkDir() + "/www.txt"),
                 "http://example.org/a.html\r\n~/a.html\r\nfalse\r\nfalse\r\n\r\n");
        TaskRow row;
        dlg.WriteTaskColumns(row);
        QCOMPARE(row[Param1], "http://example.org/a.html");
        QCOMPARE(row[Param2], "~/a.html");
    }

    // Param3 holds the proxy choice: "0" is none, "1" HTTP and "2" SOCKS. The same row is opened
    // with "0" and with "2", then run by a second object with "2", which must write false for HTTP
    // and true for SOCKS.
    void webEditAndScheduledRunUseTheStoredChoice() {
        InstallRecordingRuntime();
        TaskRow row;
        row[TaskTitle] = "Front page";
        row[Param1] = "http://example.org/";
        row[Param2] = "/srv/front.html";
        row[Param3] = "0";
        row[Param6] = "proxy";
        row[Param7] = "3128";
        CWebDownloadDlg dlg;
        dlg.LoadTaskColumns(row);
        dlg.m_bEditMode = true;
        Run(dlg, [](CDialog& d) {
            // "None": server and port emptied and disabled.
            QVERIFY(IsChecked(d, IDC_WEB_PROXY_NONE));
            QCOMPARE(ItemText(d, IDC_WEB_SERVER), "");
            QCOMPARE(ItemText(d, IDC_WEB_PORT), "");
            QVERIFY(!IsEnabled(d, IDC_WEB_SERVER));
            Click(d, IDC_WEB_CANCEL);
        });

        row[Param3] = "2";
        // The first opening emptied server and port in the dialog. Loading the row again brings
        // "proxy" and "3128" back.
        dlg.LoadTaskColumns(row);
        Run(dlg, [](CDialog& d) {
            QVERIFY(IsChecked(d, IDC_WEB_PROXY_SOCKS));
            QCOMPARE(ItemText(d, IDC_WEB_SERVER), "proxy");
            QCOMPARE(ItemText(d, IDC_WEB_PORT), "3128");
            QVERIFY(IsEnabled(d, IDC_WEB_PORT));
            Click(d, IDC_WEB_PROXY_HTTP);  // shown, never stored
            Click(d, IDC_WEB_CANCEL);
        });

        // A scheduled run makes its own object from the row: the stored SOCKS choice counts.
        CWebDownloadDlg runner;
        runner.LoadTaskColumns(row);
        runner.m_strWorkDir = WorkDir();
        runner.RunTask();
        QCOMPARE(runner.m_strRunResult, "None");
        // Called for its wait alone: the helper should be done before the test goes on. The
        // arguments are already compared in an earlier test.
        RecordedArgs();
        QCOMPARE(Read(WorkDir() + "/www.txt"),
                 "http://example.org/\r\n/srv/front.html\r\nfalse\r\ntrue\r\nproxy\r\n3128");
    }

    // --- Through the main window's creation flow ---

    void rememberedServersAndALongTitleThroughTheFlow() {
        // The current directory belongs to the whole process. It is put back at the end, as the
        // next init() deletes the directory that this test moves into.
        const std::string oldDir = std::filesystem::current_path().string();
        std::filesystem::current_path(WorkDir());
        ::setenv("VANTRELL_KEY_FILE", (Base() + "/store.key").c_str(), 1);
        const std::string title = "Daily download of the municipal waste collection calendar";
        {
            MessageBoxScript boxes;  // nothing may stop the flow with a box
            CSchedulerDlg window;
            // The handler must be registered before DoModal() below, which blocks until the window
            // closes. The same holds inside: each WhenModal stands before the click or command
            // that opens its dialog, so the handlers nest in the order in which the dialogs open.
            auto ran = WhenModal(
                IDD_VANTRELL_DIALOG,
                [&](CDialog&) {
                    // The first new e-mail task offers the placeholder; the server typed is
                    // remembered once Schedule is pressed, even when the schedule is cancelled.
                    WhenModal(IDD_EMAIL, [&](CDialog& d) {
                        QCOMPARE(d.GetDlgItemAs<QLineEdit>(IDC_EMAIL_SERVER)->placeholderText(),
                                 "Enter Server Name");
                        SetItemText(d, IDC_EMAIL_SERVER, "mail.example.org");
                        SetItemText(d, IDC_EMAIL_FROM, "me@example.org");
                        SetItemText(d, IDC_EMAIL_RECIPIENT, "anna@example.org");
                        Click(d, IDC_EMAIL_ADD_RECIPIENT);
                        WhenModal(IDD_SCHEDULE, [](CDialog& s) {
                            QCOMPARE(ItemText(s, IDC_SCHED_TITLE), "Email Task");
                            Click(s, IDC_SCHED_CANCEL);
                        });
                        Click(d, IDC_EMAIL_SCHEDULE);
                    });
                    // Returns once the e-mail dialog has closed, so its effects can be checked on
                    // the next line. The cancelled schedule leaves the task count at 0.
                    window.SendCommand(ID_INTERNET_EMAIL);
                    QCOMPARE(window.m_remembered.mailServer, "mail.example.org");
                    QCOMPARE(window.m_nTaskCount, 0);
                    // The second time the remembered server is the field's own text, no longer a
                    // greyed prompt.
                    WhenModal(IDD_EMAIL, [](CDialog& d) {
                        QCOMPARE(ItemText(d, IDC_EMAIL_SERVER), "mail.example.org");
                        Click(d, IDC_EMAIL_CANCEL);
                    });
                    window.SendCommand(ID_INTERNET_EMAIL);

                    // A web task with a long title: the schedule dialog shows its first 39
                    // characters and an ellipsis, and applies; the task keeps the whole title.
                    WhenModal(IDD_WEB_DOWNLOAD, [&](CDialog& d) {
                        SetItemText(d, IDC_WEB_TITLE, title);
                        SetItemText(d, IDC_WEB_URL, "http://example.org/calendar.html");
                        // Comes before the server is typed because the server field is disabled
                        // until a proxy is chosen. The click also fills in port 80, which is later
                        // found in Param7 without having been typed.
                        Click(d, IDC_WEB_PROXY_HTTP);
                        SetItemText(d, IDC_WEB_SERVER, "proxy.example.org");
                        WhenModal(IDD_SCHEDULE, [&](CDialog& s) {
                            // The field reads "Daily download of the municipal waste c" and the
                            // ellipsis, 40 characters for a title of 57.
                            QCOMPARE(ItemText(s, IDC_SCHED_TITLE), title.substr(0, 39) + "\u2026");
                            // Next year: not due during the flow.
                            SetItemText(s, IDC_SCHED_START_YEAR,
                                        std::to_string(QDate::currentDate().year() + 1));
                            Click(s, IDC_SCHED_APPLY);
                        });
                        Click(d, IDC_WEB_SCHEDULE);
                    });
                    window.SendCommand(ID_INTERNET_DOWNLOAD);
                    QCOMPARE(window.m_remembered.proxyServer, "proxy.example.org");
                    QCOMPARE(window.m_nTaskCount, 1);
                    // The first task is in row 1 of the table, not in row 0.
                    const TaskRow& row = window.m_taskTable[1];
                    QCOMPARE(row[TaskTitle], title);
                    QCOMPARE(row[TaskType], "WWW");
                    QCOMPARE(row[Param3], "1");
                    QCOMPARE(row[Param6], "proxy.example.org");
                    QCOMPARE(row[Param7], "80");
                    QVERIFY(boxes.shown.empty());
                    // Ends the DoModal() below; without it the flow would not come back to the
                    // test.
                    window.SendCommand(ID_OPTIONS_EXIT);
                },
                20000);
            window.DoModal();
            window.OnDestroy();
            // Proves that the handler was run. Otherwise the checks inside it could be skipped
            // without a failure.
            QVERIFY(*ran);
        }
        std::filesystem::current_path(oldDir);
    }

    // The web dialog takes a title of 57 characters where the e-mail dialog stops at 30. Only the
    // text shown in the schedule dialog is shortened; the member keeps the whole title.
    void webTitleHasNoLimitAndIsShownCutInTheScheduleDialog() {
        const std::string title =
            "Daily download of the municipal waste collection calendar";  // 57 characters
        CWebDownloadDlg dlg;
        Run(dlg, [&](CDialog& d) {
            SetItemText(d, IDC_WEB_URL, "http://example.org/calendar.html");
            SetItemText(d, IDC_WEB_TITLE, title);
            Click(d, IDC_WEB_SCHEDULE);
        });
        QCOMPARE(dlg.m_strTitle, title);
        // Cut to 40 characters, the last an ellipsis that says it was cut.
        QCOMPARE(ScheduleTitleFor(title), title.substr(0, 39) + "\u2026");
        QCOMPARE(ScheduleTitleFor("short"), "short");
        // Exactly 40 characters still fit and get no ellipsis.
        QCOMPARE(ScheduleTitleFor(std::string(40, 'a')), std::string(40, 'a'));
        // Cut by characters, never inside one.
        const std::string umlauts = std::string(38, 'a') + "\xc3\xa4\xc3\xb6\xc3\xbc";
        // The text has 38 + 3 = 41 characters but 44 bytes, as each umlaut takes two. The first 39
        // characters stay, so the first umlaut is kept whole; a cut after 39 bytes would split it.
        QCOMPARE(ScheduleTitleFor(umlauts), std::string(38, 'a') + "\xc3\xa4\u2026");
    }
};

// Creates the QApplication that the widgets need and runs the private slots. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(InternetDialogTest)
#include "internet_dialog_test.moc"
