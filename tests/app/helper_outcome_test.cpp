// How the window learns what its helper runs did, with the real helper against real servers on
// 127.0.0.1 (http.server and aiosmtpd, started here): a failed scheduled download adds its
// failure line to the activity log and the store, one that went well adds none, a helper that
// is killed or hangs gets its line too; Test of a web download and of an e-mail shows the
// outcome in a box, also for a failure. And hostile things at runs.log leave the window working.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QProgressDialog>
#include <QTest>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "AppTestSupport.h"
#include "DialogDriver.h"
#include "EmailDlg.h"
#include "HelperOutcomes.h"
#include "HelperReportWatch.h"
#include "ResourceIds.h"
#include "SchedulerDlg.h"
#include "TestTaskRow.h"
#include "WebDownloadDlg.h"

namespace fs = std::filesystem;

namespace {

TaskRow Task(const std::string& title, const std::string& type, const std::string& nextRun) {
    return TestTaskRow({.title = title, .type = type, .nextRun = nextRun, .noData = true});
}

constexpr const char* kDue = "Mon Mar 22 14:06:00 1999";  // the minute after kNow
constexpr const char* kStamp = "Mon, 03/22/1999, 02:06 PM : ";

// One of the loopback servers of servers.py, stopped when the object goes.
class Server {
  public:
    Server(const std::string& dir, const QStringList& args) {
        const QString portFile = QString::fromStdString(dir + "/port-" + args[0].toStdString());
        QFile::remove(portFile);
        QStringList all{LOOPBACK_SERVERS_SCRIPT, args[0], portFile};
        all += args.mid(1);
        m_process.start("/usr/bin/python3", all);
        QFile file(portFile);
        for (int i = 0; i < 300 && !file.exists(); ++i) QTest::qWait(50);
        if (file.open(QIODevice::ReadOnly)) port = file.readAll().toInt();
    }
    ~Server() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    int port = 0;

  private:
    QProcess m_process;
};

std::vector<std::string> FailureLines(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find(" failed: ") != std::string::npos) found.push_back(line);
    return found;
}

// Runs the dialog modally; `step` acts on it once it is up.
void Run(CDialog& dlg, std::function<void(CDialog&)> step) {
    auto ran = WhenModal(dlg.TemplateId(), std::move(step), 60000);
    dlg.DoModal();
    QVERIFY(*ran);
}

}  // namespace

class HelperOutcomeTest : public QObject {
    Q_OBJECT

    std::string m_base, m_programs, m_oldDir;
    std::vector<pid_t> m_started;  // stand-in helpers to end

    std::string Path(const std::string& name) const { return m_base + "/" + name; }
    std::string StorePath() const { return m_programs + "/Archive.txt"; }

    void WriteStore(const std::vector<TaskRow>& tasks) {
        SchedulerEngine engine;
        engine.m_strFormatTag = kFormatTag;
        engine.m_strSuspendAll = "No";
        engine.m_strWakeDelay = "0";
        engine.SetTaskCount(0);
        for (const TaskRow& row : tasks) engine.AppendTaskRow(row);
        QVERIFY(engine.SaveStoreFile(StorePath()).ok);
    }
    // The real helper as the runtime at B/jre/bin/jrew.
    void InstallHelper() {
        fs::create_directories(Path("jre/bin"));
        fs::create_symlink(VANTRELL_HELPER, Path("jre/bin/jrew"));
    }
    // Runs the window: once it is up the clock moves to the due minute and the pass runs; then
    // `step`, then Exit.
    void RunDuePass(std::function<void(CSchedulerDlg&)> step) {
        CSchedulerDlg window;
        window.SetClock([] { return kNow; });
        auto ran = WhenModal(
            IDD_VANTRELL_DIALOG,
            [&](CDialog&) {
                window.SetClock([] { return kNow + 60; });
                window.OnTimer();
                step(window);
                window.SendCommand(ID_OPTIONS_EXIT);
            },
            10000);
        window.DoModal();
        window.OnDestroy();
        QVERIFY(*ran);
    }
    std::vector<std::string> SavedLog() {
        SchedulerEngine saved;
        saved.LoadStoreFile(StorePath());
        return saved.m_logLines;
    }
    TaskRow WwwTask(const std::string& title, const std::string& url, const std::string& file) {
        TaskRow row = Task(title, kTypeWww, kDue);
        row[Param1] = url;
        row[Param2] = file;
        row[Param3] = "0";
        return row;
    }

  private slots:
    void init() {
        m_base = MakeTempDir("vantrell-outcome");
        m_programs = Path("Programs");
        fs::create_directories(m_programs);
        fs::create_directories(Path("www"));
        fs::create_directories(Path("config/vantrell"));
        WriteFile(Path("www/page.html"), "<html>the page</html>");
        setenv("VANTRELL_KEY_FILE", Path("store.key").c_str(), 1);
        setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
        // No desktop bus: a helper's notification gives up at once.
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + Path("no-bus")).c_str(), 1);
        m_oldDir = fs::current_path().string();
        fs::current_path(m_programs);
        SetHelperReportLimits(kDefaultReportLimitMinutes, kDefaultTransferReportLimitMinutes);
    }
    void cleanup() {
        for (pid_t pid : m_started) kill(pid, SIGKILL);
        m_started.clear();
        fs::current_path(m_oldDir);
        // A helper that a Test started may still be taking its temporary file away.
        std::error_code error;
        for (int i = 0; i < 50; ++i) {
            fs::remove_all(m_base, error);
            if (!error) break;
            QTest::qWait(100);
        }
    }

    // A 404 adds one failure line, in the log's own form and saved with it; the download that
    // went well adds none. The run lines stay as they are.
    void aScheduledDownloadThatFailsIsLoggedAsFailedAndOneThatWorksIsNot() {
        Server http(m_base, {"http", QString::fromStdString(Path("www")),
                             QString::fromStdString(Path("http.log"))});
        QVERIFY(http.port > 0);
        const std::string url = "http://127.0.0.1:" + std::to_string(http.port);
        InstallHelper();
        WriteFile(Path("kept.html"), "yesterday's page");
        WriteStore({WwwTask("Nightly page 404", url + "/missing.html", Path("kept.html")),
                    WwwTask("Nightly page", url + "/page.html", Path("got.html"))});
        RunDuePass([&](CSchedulerDlg& w) {
            QTRY_VERIFY_WITH_TIMEOUT(w.Outcomes()->Pending() == 0 && fs::exists(Path("got.html")),
                                     30000);
            QCOMPARE(std::count_if(w.m_logLines.begin(), w.m_logLines.end(),
                                   [](const std::string& l) {
                                       return l.ends_with("' : Error Message: None");
                                   }),
                     2);
            const std::vector<std::string> failed = FailureLines(w.m_logLines);
            QCOMPARE(failed.size(), std::size_t(1));
            const std::string expected = std::string(kStamp) +
                                         "WWW Task 'Nightly page 404' failed: HTTP 404 from " +
                                         url + "/missing.html";
            QVERIFY2(failed[0].starts_with(expected), failed[0].c_str());
        });
        QCOMPARE(ReadFile(Path("kept.html")), "yesterday's page");
        const std::vector<std::string> saved = FailureLines(SavedLog());
        QCOMPARE(saved.size(), std::size_t(1));
        QVERIFY(saved[0].find("WWW Task 'Nightly page 404' failed: HTTP 404") != std::string::npos);
    }

    // A helper killed mid-run is known at once by the end of its pipe; one that hangs gets its
    // line after the limit from the settings file (here 12 seconds, well after the kill).
    void aHelperKilledOrHungGetsAFailureLine() {
        WriteFile(Path("config/vantrell/vantrell.conf"), "[helpers]\nreportLimitMinutes=0.2\n");
        fs::create_directories(Path("jre/bin"));
        // A runtime that writes its pid and then hangs without a report.
        WriteFile(Path("jre/bin/jrew"), "#!/bin/sh\necho $$ > \"" + Path("pid-") +
                                            "$3.tmp\"\nmv \"" + Path("pid-") + "$3.tmp\" \"" +
                                            Path("pid-") +
                                            "$3\"\n"
                                            "exec sleep 600\n");
        chmod(Path("jre/bin/jrew").c_str(), 0755);
        TaskRow alarm = Task("Killed alarm", kTypeAlarms, kDue);
        alarm[Param1] = "0";
        alarm[Param2] = "0";
        TaskRow reminder = Task("Hung reminder", kTypeMessage, kDue);
        reminder[Param1] = "hello";
        WriteStore({alarm, reminder});
        RunDuePass([&](CSchedulerDlg& w) {
            for (const char* name : {"pid-Alarm", "pid-Message"}) {
                QTRY_VERIFY_WITH_TIMEOUT(fs::exists(Path(name)), 20000);
                m_started.push_back(std::stoi(ReadFile(Path(name))));
            }
            QCOMPARE(w.Outcomes()->Pending(), 2);
            kill(m_started[0], SIGKILL);
            QTRY_COMPARE_WITH_TIMEOUT(w.Outcomes()->Pending(), 1, 10000);
            QCOMPARE(FailureLines(w.m_logLines),
                     std::vector<std::string>{std::string(kStamp) +
                                              "Alarms Task 'Killed alarm' failed: the helper ended "
                                              "without reporting how the run went"});
            QTRY_COMPARE_WITH_TIMEOUT(w.Outcomes()->Pending(), 0, 40000);
            QCOMPARE(w.m_logLines.back(), std::string(kStamp) +
                                              "Message Task 'Hung reminder' failed: no report from "
                                              "the helper after 12 seconds");
        });
        QCOMPARE(FailureLines(SavedLog()).size(), std::size_t(2));
    }

    // Test waits for the helper's report and shows it, for a failure and a success; Cancel
    // stops the wait without a box.
    void webDownloadTestShowsTheHelpersOutcome() {
        Server http(m_base, {"http", QString::fromStdString(Path("www")),
                             QString::fromStdString(Path("http.log"))});
        QVERIFY(http.port > 0);
        const std::string url = "http://127.0.0.1:" + std::to_string(http.port);
        InstallHelper();
        CWebDownloadDlg dlg;
        dlg.m_strWorkDir = m_programs;
        MessageBoxScript boxes;
        Run(dlg, [&](CDialog& d) {
            SetItemText(d, IDC_WEB_TITLE, "Nightly page");
            SetItemText(d, IDC_WEB_LOCAL_FILE, Path("test.html"));
            SetItemText(d, IDC_WEB_URL, url + "/missing.html");
            Click(d, IDC_WEB_TEST);
            QCOMPARE(boxes.shown.size(), std::size_t(1));
            const std::string failed =
                "WWW Task 'Nightly page' failed: HTTP 404 from " + url + "/missing.html";
            QVERIFY2(boxes.shown[0].text.starts_with(failed), boxes.shown[0].text.c_str());
            QCOMPARE(boxes.shown[0].type & 0xF0, MB_ICONEXCLAMATION);
            SetItemText(d, IDC_WEB_URL, url + "/page.html");
            Click(d, IDC_WEB_TEST);
            QCOMPARE(boxes.shown.size(), std::size_t(2));
            QVERIFY2(boxes.shown[1].text.starts_with("WWW Task 'Nightly page': saved " + url +
                                                     "/page.html"),
                     boxes.shown[1].text.c_str());
            QCOMPARE(ReadFile(Path("test.html")), "<html>the page</html>");

            // A download that stalls: the wait shows, and Cancel ends it without a box.
            SetItemText(d, IDC_WEB_URL, url + "/stall");
            bool sawWait = false;
            std::function<void()> cancelWait = [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* wait = qobject_cast<QProgressDialog*>(top);
                        wait && wait->objectName() == "helperReportWait" && wait->isVisible()) {
                        sawWait = true;
                        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
                        wait->cancel();
                        return;
                    }
                QTimer::singleShot(50, cancelWait);
            };
            QTimer::singleShot(300, cancelWait);
            Click(d, IDC_WEB_TEST);
            QVERIFY(sawWait);
            QCOMPARE(boxes.shown.size(), std::size_t(2));
            QVERIFY(!QApplication::overrideCursor());
            Click(d, IDC_WEB_CANCEL);
        });
    }

    void emailTestShowsTheHelpersOutcome() {
        Server smtp(m_base, {"smtp", QString::fromStdString(Path("maildir")), "--refuse",
                             "ben@example.org"});
        QVERIFY(smtp.port > 0);
        InstallHelper();
        TaskRow row = Task("Figures", kTypeEmail, kDue);
        row[Param1] = "127.0.0.1";
        row[Param2] = std::to_string(smtp.port);
        row[Param3] = "Status";
        row[Param4] = "scheduler@example.org";
        row[Param5] = "TO:anna@example.org,";
        row[Param6] = "";
        row[Param7] = "the figures";
        MessageBoxScript boxes;
        for (const char* to : {"TO:anna@example.org,", "TO:ben@example.org,"}) {
            row[Param5] = to;
            CEmailDlg dlg;
            dlg.LoadTaskColumns(row);
            dlg.m_bEditMode = true;
            dlg.m_strWorkDir = m_programs;
            Run(dlg, [&](CDialog& d) {
                Click(d, IDC_EMAIL_TEST);
                Click(d, IDC_EMAIL_CANCEL);
            });
        }
        QCOMPARE(boxes.shown.size(), std::size_t(2));
        QVERIFY2(boxes.shown[0].text.starts_with(
                     "Email Task 'Figures': mail 'Status' sent through smtp://127.0.0.1:"),
                 boxes.shown[0].text.c_str());
        QVERIFY2(
            boxes.shown[1].text.starts_with("Email Task 'Figures' failed: mail 'Status' not sent"),
            boxes.shown[1].text.c_str());
        QVERIFY2(boxes.shown[1].text.find("550") != std::string::npos, boxes.shown[1].text.c_str());
    }

    // A FIFO or a link to /dev/zero at runs.log: a scheduled run that writes its reason there
    // ends, is logged, and the window goes on.
    void aFifoOrALinkAtRunsLogLeavesTheWindowWorking() {
        for (bool fifo : {true, false}) {
            fs::remove(m_programs + "/runs.log");
            if (fifo)
                QCOMPARE(mkfifo((m_programs + "/runs.log").c_str(), 0600), 0);
            else
                fs::create_symlink("/dev/zero", m_programs + "/runs.log");
            TaskRow copy = Task("Photos", kTypeBasicArchive, kDue);
            copy[Param1] = "0";
            copy[Param2] = Path("missing.txt");
            copy[Param3] = Path("copy.txt");
            copy[Param4] = "1";
            WriteStore({copy});
            RunDuePass([&](CSchedulerDlg& w) {
                QCOMPARE(w.m_logLines.back(),
                         std::string(kStamp) +
                             "Ran Basic Archive Task 'Photos' : Error Message: "
                             "File Manipulation did not work");
            });
        }
    }
};

QTEST_MAIN(HelperOutcomeTest)
#include "helper_outcome_test.moc"
