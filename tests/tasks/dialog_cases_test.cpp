// Cases that cut across the task dialogs, each a table driven by control id: the one-line choices
// (radio groups, drop-down lists) use what they show after the arrow keys moved them; Schedule
// and Test refuse a task that lacks what it cannot run without; a stored prompt is no value.
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <memory>

#include "AlarmDlg.h"
#include "DialogDriver.h"
#include "EmailDlg.h"
#include "FtpDlg.h"
#include "OfficeDialogs.h"
#include "ReminderDlg.h"
#include "ResourceIds.h"
#include "TaskDialogTestSupport.h"
#include "WebDownloadDlg.h"

namespace {

using DialogFactory = std::function<std::unique_ptr<CTaskDialog>()>;
// What a dialog stored for its choices after Schedule.
using StoredChoice = std::function<std::string(CTaskDialog&)>;

// Runs different task dialogs through shared test bodies, with table rows that carry a factory for
// the dialog, the control ids to use and what must come of them. A body builds a new dialog from
// its row, works it inside Run and, once it has closed, checks its members or the files it wrote.
// Make and Member turn a dialog class and one of its text members into functions that fit a table
// column. The later tests deal with single dialogs: the remembered server prompt, mail attachments
// and the reminder's character count. One temporary directory serves the whole class, so files
// outlive the test that wrote them.
template <class D>
DialogFactory Make() {
    return [] { return std::unique_ptr<CTaskDialog>(new D); };
}

// Wraps a pointer to a text member as a function that reads it from any task dialog. The
// static_cast checks nothing at run time, so the dialog a row makes must be of class D or derived
// from it, as CAccessDlg and CWordDlg are from COfficeDlg.
template <class D>
StoredChoice Member(std::string D::*member) {
    return [member](CTaskDialog& d) { return static_cast<D&>(d).*member; };
}

// Fills what Schedule insists on, so that it hands the task on.
void FillRequiredFields(CDialog& d) {
    // The web dialog needs its server because one row switches to the HTTP proxy, and Schedule
    // refuses a proxy without one. Alarm, Access and Word can be scheduled as they open.
    switch (d.TemplateId()) {
        case IDD_FTP:
            SetItemText(d, IDC_FTP_SERVER, "127.0.0.1");
            break;
        case IDD_WEB_DOWNLOAD:
            SetItemText(d, IDC_WEB_URL, "http://127.0.0.1/page.html");
            SetItemText(d, IDC_WEB_SERVER, "127.0.0.1");
            break;
        default:
            break;
    }
}

}  // namespace

using Fields = std::map<int, std::string>;

// Makes the types usable as table columns and with QFETCH. Fields has to be an alias here, as the
// comma in std::map<int, std::string> would split the macro's argument.
Q_DECLARE_METATYPE(DialogFactory)
Q_DECLARE_METATYPE(StoredChoice)
Q_DECLARE_METATYPE(Fields)

class DialogCasesTest : public QObject {
    Q_OBJECT

  private slots:
    // A group of radio buttons: Down on the checked one checks the next, as its focus moves.
    void radioGroupsTakeTheArrowKeys_data() {
        // "first" is the button checked when the dialog opens and "next" the one that Down must
        // reach. As the second of its group, it is stored as "1" in all the rows. The Schedule
        // button's id differs between dialogs, so it is a column too.
        QTest::addColumn<DialogFactory>("make");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("next");
        QTest::addColumn<StoredChoice>("stored");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("schedule");
        QTest::newRow("FTP operation")
            << Make<CFtpDlg>() << int(IDC_FTP_GET) << int(IDC_FTP_PUT)
            << Member(&CFtpDlg::m_strOperation) << "1" << int(IDC_FTP_SCHEDULE);
        QTest::newRow("FTP transfer")
            << Make<CFtpDlg>() << int(IDC_FTP_ASCII) << int(IDC_FTP_BINARY)
            << Member(&CFtpDlg::m_strTransfer) << "1" << int(IDC_FTP_SCHEDULE);
        QTest::newRow("proxy type")
            << Make<CWebDownloadDlg>() << int(IDC_WEB_PROXY_NONE) << int(IDC_WEB_PROXY_HTTP)
            << Member(&CWebDownloadDlg::m_strProxyType) << "1" << int(IDC_WEB_SCHEDULE);
        QTest::newRow("alarm sound")
            << Make<CAlarmDlg>() << int(IDC_ALARM_ROOSTER) << int(IDC_ALARM_GONG)
            << Member(&CAlarmDlg::m_strSound) << "1" << int(IDC_UTILITY_SCHEDULE);
        QTest::newRow("alarm time")
            << Make<CAlarmDlg>() << int(IDC_ALARM_15_SECONDS) << int(IDC_ALARM_30_SECONDS)
            << Member(&CAlarmDlg::m_strDuration) << "1" << int(IDC_UTILITY_SCHEDULE);
        // Access and Word share the option buttons and the member that stores them, which belongs
        // to their common class COfficeDlg.
        QTest::newRow("Access options")
            << Make<CAccessDlg>() << int(IDC_OFFICE_NONE) << int(IDC_OFFICE_SECOND)
            << Member(&COfficeDlg::m_strOption) << "1" << int(IDC_ACCESS_SCHEDULE);
        QTest::newRow("Word options")
            << Make<CWordDlg>() << int(IDC_OFFICE_NONE) << int(IDC_OFFICE_SECOND)
            << Member(&COfficeDlg::m_strOption) << "1" << int(IDC_WORD_SCHEDULE);
    }

    void radioGroupsTakeTheArrowKeys() {
        QFETCH(DialogFactory, make);
        QFETCH(int, first);
        QFETCH(int, next);
        QFETCH(StoredChoice, stored);
        QFETCH(QString, expected);
        QFETCH(int, schedule);
        std::unique_ptr<CTaskDialog> dlg = make();
        // A new task, so that the dialog opens on its defaults and the first button of the group
        // is checked.
        dlg->m_bEditMode = false;
        Run(*dlg, [&](CDialog& d) {
            // Done first, for a refused Schedule would leave the dialog open and the choice not
            // handed on.
            FillRequiredFields(d);
            QWidget* radio = d.GetDlgItem(first);
            QVERIFY(IsChecked(d, first));
            radio->setFocus();
            QTest::keyClick(radio, Qt::Key_Down);
            QVERIFY(IsChecked(d, next));
            QVERIFY(!IsChecked(d, first));
            // The focus has to move together with the check mark, or the next arrow key would
            // start from the wrong button.
            QCOMPARE(d.focusWidget(), d.GetDlgItem(next));
            Click(d, schedule);
        });
        QCOMPARE(dlg->m_strResult, "Schedule");
        // Read after Run, since the value wanted is the one stored by Schedule.
        QCOMPARE(QString::fromStdString(stored(*dlg)), expected);
    }

    // The recipient kind: the arrow keys move the kind shown, and Add uses that one.
    void theRecipientKindShownIsTheOneAdded_data() {
        // The keys start from TO:, with CC: and BCC: below it. Down and then Up therefore goes to
        // CC: and back to TO:, and End jumps to BCC:. They are kept as int and turned into Qt::Key
        // when they are sent.
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("entry");
        QTest::newRow("down twice: BCC")
            << QList<int>{Qt::Key_Down, Qt::Key_Down} << "BCC:hidden@example.org";
        QTest::newRow("down, up: TO")
            << QList<int>{Qt::Key_Down, Qt::Key_Up} << "TO:hidden@example.org";
        QTest::newRow("end: BCC") << QList<int>{Qt::Key_End} << "BCC:hidden@example.org";
        QTest::newRow("down: CC") << QList<int>{Qt::Key_Down} << "CC:hidden@example.org";
    }

    void theRecipientKindShownIsTheOneAdded() {
        QFETCH(QList<int>, keys);
        QFETCH(QString, entry);
        CEmailDlg dlg;
        Run(dlg, [&](CDialog& d) {
            auto* kind = d.GetDlgItemAs<QComboBox>(IDC_EMAIL_KIND);
            QVERIFY(kind);
            kind->setFocus();
            for (int key : keys) QTest::keyClick(kind, Qt::Key(key));
            // The kind's text already includes the colon, so "BCC:" and the address make up the
            // entry. Checking the shown text before the click tells a wrong selection from a wrong
            // Add.
            QCOMPARE(kind->currentText() + "hidden@example.org", entry);
            SetItemText(d, IDC_EMAIL_RECIPIENT, "hidden@example.org");
            Click(d, IDC_EMAIL_ADD_RECIPIENT);
            auto* list = d.GetDlgItemAs<QListWidget>(IDC_EMAIL_RECIPIENTS);
            QCOMPARE(list->count(), 1);
            QCOMPARE(list->item(0)->text(), entry);
            Click(d, IDC_EMAIL_CANCEL);
        });
    }

    // Schedule and Test refuse a task that lacks what it cannot run without, naming the field
    // and putting the focus on it; the schedule dialog never opens.
    void scheduleAndTestRefuseAMissingField_data() {
        QTest::addColumn<DialogFactory>("make");
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QList<int>>("clicks");  // before the button: a recipient added, a radio
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        // Complete except that the recipient has merely been typed: it still takes a click on Add
        // to put it in the list.
        const Fields mail = {{IDC_EMAIL_SERVER, "127.0.0.1"},
                             {IDC_EMAIL_FROM, "me@example.org"},
                             {IDC_EMAIL_RECIPIENT, "anna@example.org"}};
        // Both helpers take the map by value, so the shared mail fields stay complete for the
        // other rows. The field is set to an empty text and not dropped from the map, so the
        // control is really emptied.
        auto without = [](Fields f, int id) {
            f[id] = "";
            return f;
        };
        auto with = [](Fields f, int id, const std::string& v) {
            f[id] = v;
            return f;
        };
        const QList<int> add = {IDC_EMAIL_ADD_RECIPIENT};
        const QString from = "Please enter the sender's e-mail address in \"From:\".";
        const QString to = "Please add a recipient of the kind \"TO:\" to the recipients list.";
        QTest::newRow("mail without From, Schedule")
            << Make<CEmailDlg>() << without(mail, IDC_EMAIL_FROM) << add << int(IDC_EMAIL_SCHEDULE)
            << from << int(IDC_EMAIL_FROM);
        // Blanks alone must be treated like an empty field, and Test must apply the same rule as
        // Schedule.
        QTest::newRow("mail with blanks for From, Test")
            << Make<CEmailDlg>() << with(mail, IDC_EMAIL_FROM, "  ") << add << int(IDC_EMAIL_TEST)
            << from << int(IDC_EMAIL_FROM);
        // No click on Add here: an address left in the entry field does not count as a recipient.
        QTest::newRow("mail with no recipient")
            << Make<CEmailDlg>() << mail << QList<int>{} << int(IDC_EMAIL_SCHEDULE) << to
            << int(IDC_EMAIL_RECIPIENT);
        // -2 is no control id but a mark for the test body, which then selects BCC: in the list of
        // kinds. It comes before the Add button so that the address is added under that kind.
        QTest::newRow("mail to BCC only")
            << Make<CEmailDlg>() << mail << QList<int>{-2, IDC_EMAIL_ADD_RECIPIENT}
            << int(IDC_EMAIL_SCHEDULE) << to << int(IDC_EMAIL_RECIPIENT);
        // Add is clicked while the address is empty; that must not satisfy the need for a TO:
        // recipient.
        QTest::newRow("mail to a bare TO:")
            << Make<CEmailDlg>() << without(mail, IDC_EMAIL_RECIPIENT) << add
            << int(IDC_EMAIL_SCHEDULE) << to << int(IDC_EMAIL_RECIPIENT);
        QTest::newRow("mail without a server")
            << Make<CEmailDlg>() << without(mail, IDC_EMAIL_SERVER) << add
            << int(IDC_EMAIL_SCHEDULE) << "Please enter the mail server in \"Server:\"."
            << int(IDC_EMAIL_SERVER);
        QTest::newRow("FTP without a server")
            << Make<CFtpDlg>() << Fields{{IDC_FTP_REMOTE_FILE, "a.txt"}} << QList<int>{}
            << int(IDC_FTP_SCHEDULE)
            << "Please enter the FTP server in \"Server Name or IP address\"."
            << int(IDC_FTP_SERVER);
        QTest::newRow("FTP test without a server")
            << Make<CFtpDlg>() << Fields{{IDC_FTP_SERVER, " "}} << QList<int>{} << int(IDC_FTP_TEST)
            << "Please enter the FTP server in \"Server Name or IP address\"."
            << int(IDC_FTP_SERVER);
        const QString url = "Please enter the address to download in \"URL to download\".";
        // With no fields given, the URL stays at what the dialog opens with, which must not pass
        // for an address.
        QTest::newRow("web with the bare http://")
            << Make<CWebDownloadDlg>() << Fields{} << QList<int>{} << int(IDC_WEB_SCHEDULE) << url
            << int(IDC_WEB_URL);
        QTest::newRow("web with no URL, Test")
            << Make<CWebDownloadDlg>() << Fields{{IDC_WEB_URL, ""}} << QList<int>{}
            << int(IDC_WEB_TEST) << url << int(IDC_WEB_URL);
        QTest::newRow("web with no local file")
            << Make<CWebDownloadDlg>()
            << Fields{{IDC_WEB_URL, "http://127.0.0.1/"}, {IDC_WEB_LOCAL_FILE, ""}} << QList<int>{}
            << int(IDC_WEB_SCHEDULE)
            << "Please enter the file to save the page as in \"Local file to save as\"."
            << int(IDC_WEB_LOCAL_FILE);
        // The server field is required just because the HTTP proxy is chosen, so the message
        // offers "None" as the other way out.
        QTest::newRow("web through a proxy with no server")
            << Make<CWebDownloadDlg>() << Fields{{IDC_WEB_URL, "http://127.0.0.1/"}}
            << QList<int>{IDC_WEB_PROXY_HTTP} << int(IDC_WEB_SCHEDULE)
            << "Please enter the proxy server in \"Server\", or choose \"None\"."
            << int(IDC_WEB_SERVER);
    }

    void scheduleAndTestRefuseAMissingField() {
        QFETCH(DialogFactory, make);
        QFETCH(Fields, fields);
        QFETCH(QList<int>, clicks);
        QFETCH(int, button);
        QFETCH(QString, message);
        QFETCH(int, focus);
        std::unique_ptr<CTaskDialog> dlg = make();
        dlg->m_bEditMode = false;
        // Points the task's files into the temporary directory, where the end of the test looks
        // for them.
        dlg->m_strWorkDir = m_dir.path().toStdString() + "/Programs";
        MessageBoxScript boxes;
        Run(*dlg, [&](CDialog& d) {
            // All texts are entered before any click, because Add takes the address from its
            // field. The map goes through them by control id, not in the order the row lists them.
            for (const auto& [id, text] : fields) SetItemText(d, id, text);
            for (int id : clicks) {
                if (id == -2)
                    SelectIndex(d, IDC_EMAIL_KIND, 2);  // BCC:
                else
                    Click(d, id);
            }
            Click(d, button);
            QCOMPARE(boxes.Texts(), std::vector<std::string>{message.toStdString()});
            // The icon's value, 0x30 in Win32, has more than one bit, so the masked result is
            // compared as a whole. A test for non-zero would also accept the error icon, 0x10.
            QCOMPARE(boxes.shown.at(0).type & MB_ICONEXCLAMATION, unsigned(MB_ICONEXCLAMATION));
            QVERIFY(d.IsRunningModal());
            QCOMPARE(d.focusWidget(), d.GetDlgItem(focus));
            // Closes the dialog directly, which saves a table column for the Cancel button's id.
            d.EndDialog(IDCANCEL);
        });
        QCOMPARE(dlg->m_strResult, "");
        QVERIFY(!QFile::exists(m_dir.path() + "/Programs/email.txt"));
        QVERIFY(!QFile::exists(m_dir.path() + "/Programs/www.txt"));
    }

    // The server prompt the main window remembers stays what is stored, shows as a greyed
    // placeholder and is no server when the task runs.
    void aStoredServerPromptIsNoValue() {
        // The directory must exist before RunTask writes its parameter file there.
        QVERIFY(QDir().mkpath(m_dir.path() + "/Programs"));
        CWebDownloadDlg dlg;
        dlg.m_strServer = "Enter Server Name";  // what a new task gets the first time
        dlg.m_strWorkDir = m_dir.path().toStdString() + "/Programs";
        Run(dlg, [](CDialog& d) {
            auto* server = d.GetDlgItemAs<QLineEdit>(IDC_WEB_SERVER);
            QCOMPARE(server->text(), "");
            QCOMPARE(server->placeholderText(), "Enter Server Name");
            SetItemText(d, IDC_WEB_URL, "http://127.0.0.1/page.html");
            // Schedule goes through with the server field empty because no proxy is chosen.
            Click(d, IDC_WEB_SCHEDULE);
        });
        QCOMPARE(dlg.m_strResult, "Schedule");
        QCOMPARE(dlg.m_strServer, "Enter Server Name");  // stored as it was
        dlg.RunTask();  // no runtime installed: the parameter file is written all the same
        QFile www(m_dir.path() + "/Programs/www.txt");
        QVERIFY(www.open(QIODevice::ReadOnly));
        // The lines end in CR LF, so splitting at the line feed leaves "\r" for an empty line. If
        // the file were too short, value(4) would give an empty array and the comparison would
        // fail, so a missing line is not taken for an empty one.
        QCOMPARE(www.readAll().split('\n').value(4), "\r");  // line 5, the proxy server: empty
    }

    // Add takes only a file that exists and can be read; the list is unchanged otherwise.
    void anAttachmentMustBeAReadableFile_data() {
        QTest::addColumn<QString>("name");     // under the test's directory; "" for an empty entry
        QTest::addColumn<QString>("message");  // %1: the path as typed; "" when Add takes it
        QTest::newRow("a file") << "report.pdf"
                                << "";
        QTest::newRow("missing") << "missing.pdf"
                                 << "The attachment \"%1\" does not exist.";
        QTest::newRow("a directory") << "folder"
                                     << "The attachment \"%1\" is not a file.";
        QTest::newRow("unreadable") << "secret.pdf"
                                    << "The attachment \"%1\" cannot be read.";
        // The file with the comma exists and is readable, so the comma alone is the reason for
        // refusing it.
        QTest::newRow("a comma in the path") << "a,b.pdf"
                                             << "The attachment \"%1\" cannot be added: a file to "
                                                "attach may not have a comma in its path.";
        QTest::newRow("empty") << ""
                               << "Please enter the file to attach, or choose it with Browse.";
    }

    void anAttachmentMustBeAReadableFile() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        // Permission bits do not stop root from reading, so the mode 0 file would be accepted and
        // this row could not fail as expected.
        if (name == "secret.pdf" && geteuid() == 0) QSKIP("root reads every file");
        const QString dir = m_dir.path();
        Write((dir + "/report.pdf").toStdString(), "%PDF");
        Write((dir + "/a,b.pdf").toStdString(), "%PDF");
        Write((dir + "/secret.pdf").toStdString(), "%PDF");
        ::chmod((dir + "/secret.pdf").toLocal8Bit().constData(), 0);
        // mkpath also succeeds when the folder is already there, as it is from the second row on.
        QDir().mkpath(dir + "/folder");
        // An empty name must stay empty. Joined to the directory it would name the directory
        // itself and bring up the message for something that is not a file.
        const QString path = name.isEmpty() ? QString() : dir + "/" + name;
        CEmailDlg dlg;
        MessageBoxScript boxes;
        Run(dlg, [&](CDialog& d) {
            SetItemText(d, IDC_EMAIL_ATTACHMENT, path.toStdString());
            Click(d, IDC_EMAIL_ADD_ATTACHMENT);
            auto* list = d.GetDlgItemAs<QListWidget>(IDC_EMAIL_ATTACHMENTS);
            if (message.isEmpty()) {
                QVERIFY(boxes.shown.empty());
                QCOMPARE(list->count(), 1);
                QCOMPARE(list->item(0)->text(), path);
            } else {
                // The message for an empty entry has no %1, and calling arg on it would make Qt
                // print a warning.
                const QString text = message.contains("%1") ? message.arg(path) : message;
                QCOMPARE(boxes.Texts(), std::vector<std::string>{text.toStdString()});
                QCOMPARE(list->count(), 0);
                QCOMPARE(ItemText(d, IDC_EMAIL_ATTACHMENT), path.toStdString());  // kept to correct
            }
            Click(d, IDC_EMAIL_CANCEL);
        });
    }

    // The reminder: a typed line break is held as CR LF and counts two of the 400 characters,
    // as the edit control counts it; the count is shown and typing beyond it is refused.
    void theReminderCountsItsCharactersAsStored() {
        CReminderDlg dlg;
        Run(dlg, [](CDialog& d) {
            auto* message = d.GetDlgItemAs<QPlainTextEdit>(IDC_REMINDER_MESSAGE);
            QCOMPARE(ItemText(d, IDC_REMINDER_COUNT), "0 of 400 characters");
            message->setFocus();
            QTest::keyClicks(message, "Call Anna");
            QTest::keyClick(message, Qt::Key_Return, Qt::ControlModifier);
            QTest::keyClicks(message, "at 5");
            // "Call Anna" is 9 characters, the line break 2 and "at 5" 4, which makes 15 and
            // leaves 385 of the 400.
            QCOMPARE(ItemText(d, IDC_REMINDER_COUNT), "15 of 400 characters");
            // 385 more fill it; the next key is refused.
            QTest::keyClicks(message, QString(385, 'x'));
            QCOMPARE(ItemText(d, IDC_REMINDER_COUNT), "400 of 400 characters");
            QTest::keyClick(message, Qt::Key_Y);
            QTest::keyClick(message, Qt::Key_Return, Qt::ControlModifier);  // two more: refused too
            QCOMPARE(ItemText(d, IDC_REMINDER_COUNT), "400 of 400 characters");
            // No text typed earlier contains a y, so finding one would mean that the key pressed
            // at the limit got through.
            QVERIFY(!message->toPlainText().contains('y'));
            Click(d, IDC_UTILITY_SCHEDULE);
        });
        QCOMPARE(dlg.m_strResult, "Schedule");
        // The edit control holds a break as a single line feed, while the stored message has CR
        // LF, in agreement with the count shown.
        QCOMPARE(dlg.m_strMessage, "Call Anna\r\nat 5" + std::string(385, 'x'));

        // A stored message is shown with its line breaks, and kept as it was.
        dlg.m_bEditMode = true;
        // Three characters, two for the break and three more make 8, though the control shows 7.
        // Scheduling it untouched must give back exactly one CR LF and not double the carriage
        // return.
        dlg.m_strMessage = "one\r\ntwo";
        Run(dlg, [](CDialog& d) {
            QCOMPARE(ItemText(d, IDC_REMINDER_MESSAGE), "one\ntwo");
            QCOMPARE(ItemText(d, IDC_REMINDER_COUNT), "8 of 400 characters");
            Click(d, IDC_UTILITY_SCHEDULE);
        });
        QCOMPARE(dlg.m_strMessage, "one\r\ntwo");
    }

  private:
    // Created with the test object and deleted with it, not renewed between tests or table rows. A
    // test that expects a file to be absent must allow for what earlier ones have left.
    QTemporaryDir m_dir;
};

QTEST_MAIN(DialogCasesTest)
#include "dialog_cases_test.moc"
