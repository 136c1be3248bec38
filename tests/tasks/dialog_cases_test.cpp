// Cases that cut across the task dialogs, each a table driven by control id: the one-line choices
// (radio groups, drop-down lists) use what they show after the arrow keys moved them.
#include "DialogDriver.h"
#include "TaskDialogTestSupport.h"

#include "AlarmDlg.h"
#include "EmailDlg.h"
#include "FtpDlg.h"
#include "OfficeDialogs.h"
#include "ResourceIds.h"
#include "WebDownloadDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QtTest>

#include <memory>

namespace {

using DialogFactory = std::function<std::unique_ptr<CTaskDialog>()>;
// What a dialog stored for its choices after Schedule.
using StoredChoice = std::function<std::string(CTaskDialog&)>;

template <class D>
DialogFactory Make()
{
    return [] { return std::unique_ptr<CTaskDialog>(new D); };
}

template <class D>
StoredChoice Member(std::string D::*member)
{
    return [member](CTaskDialog& d) { return static_cast<D&>(d).*member; };
}

// Fills what Schedule insists on, so that it hands the task on.
void FillRequiredFields(CDialog& d)
{
    switch (d.TemplateId()) {
    case IDD_FTP: SetItemText(d, IDC_FTP_SERVER, "127.0.0.1"); break;
    case IDD_WEB_DOWNLOAD:
        SetItemText(d, IDC_WEB_URL, "http://127.0.0.1/page.html");
        SetItemText(d, IDC_WEB_SERVER, "127.0.0.1");
        break;
    default: break;
    }
}

}  // namespace

Q_DECLARE_METATYPE(DialogFactory)
Q_DECLARE_METATYPE(StoredChoice)

class DialogCasesTest : public QObject {
    Q_OBJECT

private slots:
    // A group of radio buttons: Down on the checked one checks the next, as its focus moves.
    void radioGroupsTakeTheArrowKeys_data()
    {
        QTest::addColumn<DialogFactory>("make");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("next");
        QTest::addColumn<StoredChoice>("stored");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("schedule");
        QTest::newRow("FTP operation") << Make<CFtpDlg>() << int(IDC_FTP_GET) << int(IDC_FTP_PUT)
                                       << Member(&CFtpDlg::m_strOperation) << "1" << int(IDC_FTP_SCHEDULE);
        QTest::newRow("FTP transfer") << Make<CFtpDlg>() << int(IDC_FTP_ASCII) << int(IDC_FTP_BINARY)
                                      << Member(&CFtpDlg::m_strTransfer) << "1" << int(IDC_FTP_SCHEDULE);
        QTest::newRow("proxy type") << Make<CWebDownloadDlg>() << int(IDC_WEB_PROXY_NONE)
                                    << int(IDC_WEB_PROXY_HTTP) << Member(&CWebDownloadDlg::m_strProxyType)
                                    << "1" << int(IDC_WEB_SCHEDULE);
        QTest::newRow("alarm sound") << Make<CAlarmDlg>() << int(IDC_ALARM_ROOSTER) << int(IDC_ALARM_GONG)
                                     << Member(&CAlarmDlg::m_strSound) << "1" << int(IDC_UTILITY_SCHEDULE);
        QTest::newRow("alarm time") << Make<CAlarmDlg>() << int(IDC_ALARM_15_SECONDS)
                                    << int(IDC_ALARM_30_SECONDS) << Member(&CAlarmDlg::m_strDuration) << "1"
                                    << int(IDC_UTILITY_SCHEDULE);
        QTest::newRow("Access options") << Make<CAccessDlg>() << int(IDC_OFFICE_NONE) << int(IDC_OFFICE_SECOND)
                                        << Member(&COfficeDlg::m_strOption) << "1" << int(IDC_ACCESS_SCHEDULE);
        QTest::newRow("Word options") << Make<CWordDlg>() << int(IDC_OFFICE_NONE) << int(IDC_OFFICE_SECOND)
                                      << Member(&COfficeDlg::m_strOption) << "1" << int(IDC_WORD_SCHEDULE);
    }

    void radioGroupsTakeTheArrowKeys()
    {
        QFETCH(DialogFactory, make);
        QFETCH(int, first);
        QFETCH(int, next);
        QFETCH(StoredChoice, stored);
        QFETCH(QString, expected);
        QFETCH(int, schedule);
        std::unique_ptr<CTaskDialog> dlg = make();
        dlg->m_strEditMode = "false";
        Run(*dlg, [&](CDialog& d) {
            FillRequiredFields(d);
            QWidget* radio = d.GetDlgItem(first);
            QVERIFY(IsChecked(d, first));
            radio->setFocus();
            QTest::keyClick(radio, Qt::Key_Down);
            QVERIFY(IsChecked(d, next));
            QVERIFY(!IsChecked(d, first));
            QCOMPARE(d.focusWidget(), d.GetDlgItem(next));
            Click(d, schedule);
        });
        QCOMPARE(dlg->m_strResult, "Schedule");
        QCOMPARE(QString::fromStdString(stored(*dlg)), expected);
    }

    // The recipient kind: the arrow keys move the kind shown, and Add uses that one.
    void theRecipientKindShownIsTheOneAdded_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("entry");
        QTest::newRow("down twice: BCC") << QList<int>{Qt::Key_Down, Qt::Key_Down} << "BCC:hidden@example.org";
        QTest::newRow("down, up: TO") << QList<int>{Qt::Key_Down, Qt::Key_Up} << "TO:hidden@example.org";
        QTest::newRow("end: BCC") << QList<int>{Qt::Key_End} << "BCC:hidden@example.org";
        QTest::newRow("down: CC") << QList<int>{Qt::Key_Down} << "CC:hidden@example.org";
    }

    void theRecipientKindShownIsTheOneAdded()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, entry);
        CEmailDlg dlg;
        Run(dlg, [&](CDialog& d) {
            auto* kind = d.GetDlgItemAs<QComboBox>(IDC_EMAIL_KIND);
            QVERIFY(kind);
            kind->setFocus();
            for (int key : keys)
                QTest::keyClick(kind, Qt::Key(key));
            QCOMPARE(kind->currentText() + "hidden@example.org", entry);
            SetItemText(d, IDC_EMAIL_RECIPIENT, "hidden@example.org");
            Click(d, IDC_EMAIL_ADD_RECIPIENT);
            auto* list = d.GetDlgItemAs<QListWidget>(IDC_EMAIL_RECIPIENTS);
            QCOMPARE(list->count(), 1);
            QCOMPARE(list->item(0)->text(), entry);
            Click(d, IDC_EMAIL_CANCEL);
        });
    }
};

QTEST_MAIN(DialogCasesTest)
#include "dialog_cases_test.moc"
