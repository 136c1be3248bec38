// The FTP dialog as a real widget: its opening states, Private Server, what Schedule and Cancel
// hand on, the row glue, and TEST against a real FTP server on loopback.
#include <QLineEdit>
#include <QTextBrowser>
#include <QtTest>
#include <filesystem>

#include "CaseTrace.h"
#include "DialogDriver.h"
#include "FtpDlg.h"
#include "FtpTestServer.h"
#include "Help.h"
#include "ProgramSettings.h"
#include "ResourceIds.h"

using namespace ftp_test;

namespace {

void Run(CDialog& dlg, std::function<void(CDialog&)> step) {
    auto ran = WhenModal(dlg.TemplateId(), std::move(step));
    dlg.DoModal();
    QVERIFY(*ran);
}

TaskRow StoredFtpRow(const std::string& isPrivate) {
    TaskRow row;
    row[TaskTitle] = "Nightly upload";
    row[TaskType] = kTypeFtp;
    row[Param1] = "ftp.example.org";
    row[Param2] = "in/report.txt";
    row[Param3] = "/home/kim/report.txt";
    row[Param4] = "2121";
    row[Param5] = "1";
    row[Param6] = "1";
    row[Param7] = isPrivate;
    row[Param8] = isPrivate == "true" ? "Blue-Heron 42" : kNoData;
    row[Param9] = isPrivate == "true" ? "kim" : kNoData;
    return row;
}

}  // namespace

class FtpDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() {
        CloseHelp();
        SetHelpFilePath({});
    }

    void aNewTaskStartsFromTheDefaults() {
        CFtpDlg dlg;
        dlg.m_strServer = "left over";
        dlg.m_strPassword = "left over";
        dlg.m_bEditMode = false;
        Run(dlg, [](CDialog& d) {
            QCOMPARE(d.GetWindowText(), std::string("FTP Parameters"));
            QCOMPARE(ItemText(d, IDC_FTP_PORT), std::string("21"));
            QCOMPARE(ItemText(d, IDC_FTP_SERVER), std::string());
            QCOMPARE(ItemText(d, IDC_FTP_PASSWORD), std::string());
            QVERIFY(IsChecked(d, IDC_FTP_GET));
            QVERIFY(IsChecked(d, IDC_FTP_ASCII));
            QVERIFY(!IsChecked(d, IDC_FTP_PRIVATE));
            QVERIFY(!IsEnabled(d, IDC_FTP_USER_NAME));
            QVERIFY(!IsEnabled(d, IDC_FTP_PASSWORD));
            QCOMPARE(d.GetDlgItemAs<QLineEdit>(IDC_FTP_PASSWORD)->echoMode(), QLineEdit::Password);
            // Private Server turns the login fields on and off.
            Click(d, IDC_FTP_PRIVATE);
            QVERIFY(IsEnabled(d, IDC_FTP_USER_NAME));
            QVERIFY(IsEnabled(d, IDC_FTP_PASSWORD));
            Click(d, IDC_FTP_PRIVATE);
            QVERIFY(!IsEnabled(d, IDC_FTP_PASSWORD));
            Click(d, IDC_FTP_CANCEL);
        });
        QCOMPARE(dlg.m_strResult, std::string());
    }

    void editingShowsTheStoredTask() {
        for (const std::string isPrivate : {"false", "true"}) {
            CFtpDlg dlg;
            dlg.LoadTaskColumns(StoredFtpRow(isPrivate));
            QCOMPARE(dlg.m_strUserName,
                     std::string(isPrivate == "true" ? "kim" : ""));  // NoData reads as empty
            dlg.m_bEditMode = true;
            Run(dlg, [&](CDialog& d) {
                const bool on = isPrivate == "true";
                QCOMPARE(IsChecked(d, IDC_FTP_PRIVATE), on);
                QCOMPARE(IsEnabled(d, IDC_FTP_USER_NAME), on);
                QCOMPARE(IsEnabled(d, IDC_FTP_PASSWORD), on);
                QVERIFY(IsChecked(d, IDC_FTP_PUT));
                QVERIFY(IsChecked(d, IDC_FTP_BINARY));
                QCOMPARE(ItemText(d, IDC_FTP_PORT), std::string("2121"));
                QCOMPARE(ItemText(d, IDC_FTP_TITLE), std::string("Nightly upload"));
                Click(d, IDC_FTP_CANCEL);
            });
        }
    }

    void scheduleHandsOnTheStoredTexts() {
        CFtpDlg dlg;
        dlg.m_bEditMode = false;
        Run(dlg, [](CDialog& d) {
            SetItemText(d, IDC_FTP_TITLE, "Fetch prices");
            SetItemText(d, IDC_FTP_SERVER, "ftp.example.org");
            SetItemText(d, IDC_FTP_REMOTE_FILE, "a.txt");
            SetItemText(d, IDC_FTP_LOCAL_FILE, "b.txt");
            SetItemText(d, IDC_FTP_PORT, "");
            Click(d, IDC_FTP_RENAME);
            Click(d, IDC_FTP_BINARY);
            Click(d, IDC_FTP_PRIVATE);
            SetItemText(d, IDC_FTP_USER_NAME, "kim");
            SetItemText(d, IDC_FTP_PASSWORD, "Blue-Heron 42");
            Click(d, IDC_FTP_SCHEDULE);
        });
        QCOMPARE(dlg.m_strResult, std::string("Schedule"));
        TaskRow row;
        dlg.WriteTaskColumns(row);
        const std::vector<std::string> expected = {
            "Fetch prices",  "FTP", "ftp.example.org", "a.txt", "b.txt", "", "3", "1", "true",
            "Blue-Heron 42", "kim"};
        const std::vector<std::string> got = {
            row[TaskTitle], row[TaskType], row[Param1], row[Param2], row[Param3], row[Param4],
            row[Param5],    row[Param6],   row[Param7], row[Param8], row[Param9]};
        QCOMPARE(got, expected);
    }

    void cancelGoesThroughTheTitleCheck() {
        MessageBoxScript boxes;
        CFtpDlg dlg;
        dlg.LoadTaskColumns(StoredFtpRow("false"));
        dlg.m_strTitle = std::string(31, 't');  // a longer title from a store
        dlg.m_bEditMode = true;
        Run(dlg, [&](CDialog& d) {
            Click(d, IDC_FTP_CANCEL);
            QVERIFY(d.IsRunningModal());
            QCOMPARE(boxes.Texts(),
                     std::vector<std::string>{"Please enter no more than 30 characters."});
            SetItemText(d, IDC_FTP_TITLE, "Short");
            Click(d, IDC_FTP_CANCEL);
        });
        QCOMPARE(dlg.m_strResult, std::string());
    }

    void testRunsAgainstARealServerAndShowsTheResult() {
        FtpTestServer server;
        QVERIFY(server.Running());
        WriteAll(server.anonDir + "/prices.txt", "tea 3\r\n");
        const std::string local = server.root + "/prices.txt";
        MessageBoxScript boxes;
        CFtpDlg dlg;
        dlg.m_bEditMode = false;
        Run(dlg, [&](CDialog& d) {
            SetItemText(d, IDC_FTP_SERVER, "127.0.0.1");
            SetItemText(d, IDC_FTP_PORT, server.Port());
            SetItemText(d, IDC_FTP_REMOTE_FILE, "prices.txt");
            SetItemText(d, IDC_FTP_LOCAL_FILE, local);
            Click(d, IDC_FTP_BINARY);
            Click(d, IDC_FTP_TEST);
            Click(d, IDC_FTP_DELETE);
            SetItemText(d, IDC_FTP_REMOTE_FILE, "gone.txt");
            Click(d, IDC_FTP_TEST);
            Click(d, IDC_FTP_CANCEL);
        });
        QCOMPARE(ReadAll(local), std::string("tea 3\r\n"));
        QCOMPARE(boxes.shown.size(), std::size_t(2));
        QCOMPARE(boxes.shown[0].text, std::string("FTP Task: No Error"));  // shown on success too
        QCOMPARE(boxes.shown[0].caption, std::string("Vantrell"));
        QVERIFY2(boxes.shown[1].text.starts_with("FTP Task failed: 550 "),
                 boxes.shown[1].text.c_str());
        QCOMPARE(dlg.m_strResult, std::string());
    }

    // Behind a NAT router: the transfer goes passive, the box says so on a second line, and the
    // reason is what a scheduled run writes to runs.log; the result stays "No Error".
    void aTransferThatWentPassiveSaysSo() {
        ServerOptions nat;
        nat.behindNat = true;
        FtpTestServer server(nat);
        QVERIFY(server.Running());
        WriteAll(server.anonDir + "/prices.txt", "tea 3\r\n");
        const std::string local = server.root + "/prices.txt";
        MessageBoxScript boxes;
        CFtpDlg dlg;
        dlg.m_bEditMode = false;
        Run(dlg, [&](CDialog& d) {
            SetItemText(d, IDC_FTP_SERVER, "127.0.0.1");
            SetItemText(d, IDC_FTP_PORT, server.Port());
            SetItemText(d, IDC_FTP_REMOTE_FILE, "prices.txt");
            SetItemText(d, IDC_FTP_LOCAL_FILE, local);
            Click(d, IDC_FTP_TEST);
            Click(d, IDC_FTP_CANCEL);
        });
        QCOMPARE(ReadAll(local), std::string("tea 3\n"));
        QCOMPARE(dlg.m_strRunResult, std::string("No Error"));
        QVERIFY2(dlg.m_strRunReason.find("passive mode: done") != std::string::npos,
                 dlg.m_strRunReason.c_str());
        QCOMPARE(boxes.shown.size(), std::size_t(1));
        QCOMPARE(boxes.shown[0].text, "FTP Task: No Error\n" + dlg.m_strRunReason);
    }

    void theRunTakesItsTimeLimitsFromTheSettingsFile() {
        // A server that never answers: the command limit of vantrell.conf ends the TEST run.
        const std::string config = MakeTempDir("config");
        std::filesystem::create_directories(config + "/vantrell");
        WriteAll(config + "/vantrell/vantrell.conf", "[network]\ncommandLimitSeconds=1\n");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config));
        SilentPort silent;
        CFtpDlg dlg;
        dlg.m_strServer = "127.0.0.1";
        dlg.m_strPort = std::to_string(silent.port);
        dlg.m_strOperation = "4";
        dlg.m_strRemoteFile = "never";
        dlg.m_strPrivate = "false";
        dlg.RunTask();
        // What the file may hold: a value that is no usable limit gives the default. (Each
        // text is of another length than the one before: Qt re-reads a settings file when its
        // size or time changes, and these writes come within the same millisecond.)
        const std::pair<const char*, long> values[] = {{"", 300},   {"abc", 300},
                                                       {"-5", 300}, {"0", 300},
                                                       {"90", 90},  {"999999999", 7 * 24 * 3600}};
        for (const auto& [text, seconds] : values) {
            const CaseTrace row(std::string("commandLimitSeconds=") + text);
            WriteAll(config + "/vantrell/vantrell.conf",
                     std::string("[network]\ncommandLimitSeconds=") + text + "\n");
            QCOMPARE(ProgramSettings::CommandLimitSeconds(), seconds);
        }
        std::filesystem::remove(config + "/vantrell/vantrell.conf");
        QCOMPARE(ProgramSettings::TransferLimitSeconds(), 7200L);
        QCOMPARE(ProgramSettings::Path(), config + "/vantrell/vantrell.conf");
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
        std::filesystem::remove_all(config);
        QCOMPARE(dlg.m_strRunResult, std::string("The server did not carry out the command within "
                                                 "its time limit of 1 second, and was stopped."));
    }

    void helpOpensTheFtpTopic() {
        SetHelpFilePath(VANTRELL_HELP_SOURCE);
        CFtpDlg dlg;
        dlg.m_bEditMode = false;
        Run(dlg, [](CDialog& d) {
            Click(d, IDC_FTP_HELP);
            QVERIFY(HelpBrowser());
            QCOMPARE(HelpBrowser()->source().fragment(), "10");
            Click(d, IDC_FTP_CANCEL);
        });
    }
};

QTEST_MAIN(FtpDialogTest)
#include "ftp_dialog_test.moc"
