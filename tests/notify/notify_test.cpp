// Desktop notifications of failed runs, against the tests' own notification server on a private
// session bus (run_on_test_bus.sh), and with no service or no bus at all: then nothing is shown
// and every run still ends and is logged as usual.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DesktopNotification.h"
#include "SchedulerDlg.h"
#include "ShellControl.h"
#include "TestTaskRow.h"

namespace fs = std::filesystem;

namespace {

// 22 March 1999, 14:05 UTC.
constexpr std::time_t kNow = 922111500;

std::string RecordPath() {
    const char* record = std::getenv("VANTRELL_NOTIFICATION_RECORD");
    return record ? record : "";
}

bool ServiceRuns() { return !RecordPath().empty() && fs::exists(RecordPath() + ".ready"); }

// What the server has recorded so far: the notifications, or the screen saver's wakes.
std::vector<QJsonObject> Recorded(bool wakes = false) {
    std::vector<QJsonObject> shown;
    QFile file(QString::fromStdString(RecordPath()));
    if (!file.open(QIODevice::ReadOnly)) return shown;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.contains("wake") == wakes) shown.push_back(entry);
    }
    return shown;
}

// Waits (generously) until the server has recorded `count` notifications after the first
// `before`, and gives those after them.
std::vector<QJsonObject> AwaitRecorded(std::size_t before, std::size_t count) {
    for (int i = 0; i < 300 && Recorded().size() < before + count; ++i) QTest::qWait(50);
    std::vector<QJsonObject> shown = Recorded();
    shown.erase(shown.begin(),
                shown.begin() + static_cast<std::ptrdiff_t>(std::min(before, shown.size())));
    return shown;
}

TaskRow ArchiveTask(const std::string& title, const std::string& source,
                    const std::string& target) {
    TaskRow row = TestTaskRow(
        {.title = title, .type = kTypeBasicArchive, .nextRun = "Mon Mar 22 14:05:00 1999"});
    row[Param1] = "0";  // copy
    row[Param2] = source;
    row[Param3] = target;
    row[Param4] = "0";
    return row;
}

}  // namespace

class NotifyTest : public QObject {
    Q_OBJECT

    std::string m_dir;

  private slots:
    void init() {
        std::string pattern = (fs::temp_directory_path() / "vantrell-notify-test-XXXXXX").string();
        QVERIFY(mkdtemp(pattern.data()));
        m_dir = pattern;
        fs::create_directories(m_dir + "/Programs");
    }
    void cleanup() { fs::remove_all(m_dir); }

    void loginsNeverReachANotification() {
        const std::pair<const char*, const char*> cases[] = {
            {"http://user:secret@host/page failed", "http://host/page failed"},
            {"ftp://me@127.0.0.1:21/a and socks5://u:p@proxy:1080",
             "ftp://127.0.0.1:21/a and socks5://proxy:1080"},
            {"no address here", "no address here"},
            {"http://host/a@b stays", "http://host/a@b stays"},
            {"mailto:me@example.org stays", "mailto:me@example.org stays"},
        };
        for (const auto& [text, shown] : cases)
            QCOMPARE(notify::WithoutLogins(text), std::string(shown));
    }

    void aFailedScheduledRunShowsItsTitleAndResult() {
        std::ofstream(m_dir + "/report.txt") << "report";
        const std::size_t before = Recorded().size();
        CSchedulerDlg window;
        window.m_strBaseDir = m_dir;
        window.m_strWorkDir = m_dir + "/Programs";
        window.m_strWakeDelay = "0";
        window.SetTaskCount(0);
        window.AppendTaskRow(
            ArchiveTask("Copy the report", m_dir + "/report.txt", m_dir + "/copy.txt"));
        window.AppendTaskRow(
            ArchiveTask("Copy the missing", m_dir + "/missing.txt", m_dir + "/out.txt"));
        window.SetClock([] { return kNow; });
        window.CheckTasks();
        // Both ran and were logged as always, with or without a service.
        QCOMPARE(window.m_logLines.size(), std::size_t(2));
        QVERIFY(fs::exists(m_dir + "/copy.txt"));
        QVERIFY(window.m_logLines[1].ends_with(
            "'Copy the missing' : Error Message: File Manipulation did not work"));
        if (!ServiceRuns()) {
            QVERIFY(!notify::ShowNotification("Vantrell", "nobody listens", 2000));
            return;
        }
        QTest::qWait(500);  // time for a notification of the successful run, which must not come
        const std::vector<QJsonObject> shown = AwaitRecorded(before, 1);
        QCOMPARE(shown.size(), std::size_t(1));  // the successful run raised none
        QCOMPARE(shown[0]["app"].toString(), QString("Vantrell"));
        QCOMPARE(shown[0]["summary"].toString(), QString("Vantrell: 'Copy the missing' failed"));
        QCOMPARE(shown[0]["body"].toString(), QString("File Manipulation did not work"));
    }

    void aHelperFailureIsShownWithoutItsLogin() {
        // A page on a port where nothing listens, behind a login in the address.
        const std::size_t before = Recorded().size();
        const std::string params = m_dir + "/Programs/www.txt";
        std::ofstream(params, std::ios::binary) << "http://someone:hunter2@127.0.0.1:1/page\r\n"
                                                << m_dir << "/page.html\r\nfalse\r\nfalse\r\n\r\n";
        const std::string command = std::string(VANTRELL_HELPER_PROGRAM) + " -cp \"" + m_dir +
                                    "/Programs\" www \"" + params + "\" 2>/dev/null";
        // Named by the task's title when the runner gives one, else by the kind.
        QCOMPARE(
            WEXITSTATUS(std::system(("VANTRELL_TASK_TITLE='Fetch the news' " + command).c_str())),
            1);
        QCOMPARE(WEXITSTATUS(std::system(command.c_str())), 1);
        std::ifstream runs(m_dir + "/Programs/runs.log");
        QVERIFY(runs.good());  // recorded as always
        if (!ServiceRuns()) return;
        const std::vector<QJsonObject> shown = AwaitRecorded(before, 2);
        QCOMPARE(shown.size(), std::size_t(2));
        QCOMPARE(shown[0]["summary"].toString(), QString("Vantrell: 'Fetch the news' failed"));
        QCOMPARE(shown[1]["summary"].toString(), QString("Vantrell: 'Download web page' failed"));
        for (const QJsonObject& notification : shown) {
            QVERIFY(!notification["body"].toString().isEmpty());
            QVERIFY2(!notification["body"].toString().contains("hunter2"),
                     qPrintable(notification["body"].toString()));
        }
    }

    // Away from an X server (here the offscreen platform, as under Wayland) a due run wakes the
    // screen through the screen saver service, under both its names, without waiting for it.
    void aRunWakesTheScreenThroughTheSessionBus() {
        std::ofstream(m_dir + "/report.txt") << "report";
        const std::size_t before = Recorded(true).size();
        CSchedulerDlg window;
        window.m_strBaseDir = m_dir;
        window.m_strWorkDir = m_dir + "/Programs";
        window.m_strWakeDelay = "0";
        window.SetTaskCount(0);
        window.AppendTaskRow(
            ArchiveTask("Copy the report", m_dir + "/report.txt", m_dir + "/copy.txt"));
        window.SetClock([] { return kNow; });
        window.CheckTasks();
        QVERIFY(fs::exists(m_dir + "/copy.txt"));
        if (!ServiceRuns()) return;
        std::vector<QJsonObject> wakes;
        for (int i = 0; i < 300 && wakes.size() < 2; ++i) {
            QTest::qWait(50);
            wakes = Recorded(true);
            wakes.erase(wakes.begin(), wakes.begin() + static_cast<std::ptrdiff_t>(before));
        }
        QStringList names;
        for (const QJsonObject& wake : wakes) names << wake["wake"].toString();
        names.sort();
        QCOMPARE(names, QStringList({"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"}));
    }

    // Where the program can act on them, a failure's notification offers to run the task again
    // and to show the window; the first runs it as a run of its own (logged, and notified again
    // when it fails again), once per click on that notification; the second brings the window.
    void aFailureNotificationCanRunTheTaskAgain() {
        const std::size_t before = Recorded().size();
        CSchedulerDlg window;
        window.m_strBaseDir = m_dir;
        window.m_strWorkDir = m_dir + "/Programs";
        window.m_strWakeDelay = "0";
        window.SetTaskCount(0);
        window.AppendTaskRow(
            ArchiveTask("Copy the missing", m_dir + "/missing.txt", m_dir + "/out.txt"));
        ShellControl shell(window);
        window.m_bPassesHeld = false;  // started, and no edit open
        window.SetClock([] { return kNow; });
        window.CheckTasks();
        QCOMPARE(window.m_logLines.size(), std::size_t(1));
        if (!ServiceRuns()) return;
        std::vector<QJsonObject> shown = AwaitRecorded(before, 1);
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown[0]["actions"].toArray(),
                 QJsonArray({"run-again", "Run again now", "show", "Show Vantrell"}));
        const auto press = [](const QJsonObject& notification, const char* key) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                "org.vantrell.TestNotifications", "Invoke");
            call << static_cast<uint>(notification["id"].toInt()) << QString(key);
            QCOMPARE(QDBusConnection::sessionBus().call(call).type(), QDBusMessage::ReplyMessage);
        };
        // The file is there now: the run again goes well.
        std::ofstream(m_dir + "/missing.txt") << "found";
        QTest::qWait(300);  // the notification's id has come back from the service
        press(shown[0], "run-again");
        for (int i = 0; i < 300 && window.m_logLines.size() < 2; ++i) QTest::qWait(20);
        QCOMPARE(window.m_logLines.size(), std::size_t(2));
        QVERIFY(window.m_logLines[1].ends_with(
            "Ran Basic Archive Task 'Copy the missing' : Error Message: No Error Detected"));
        QVERIFY(fs::exists(m_dir + "/out.txt"));
        // The schedule is the task's own still: the run was not one of its scheduled runs.
        QCOMPARE(window.m_taskTable.cell(1, NextRun), std::string("Tue Mar 23 14:05:00 1999"));
        // A second click on the same notification runs nothing.
        press(shown[0], "run-again");
        QTest::qWait(300);
        QCOMPARE(window.m_logLines.size(), std::size_t(2));
        // Another program's notification with the same key is not ours.
        QDBusMessage other = QDBusMessage::createMethodCall(
            "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
            "org.vantrell.TestNotifications", "Invoke");
        other << 9999u << QString("run-again");
        QDBusConnection::sessionBus().call(other);
        QTest::qWait(300);
        QCOMPARE(window.m_logLines.size(), std::size_t(2));

        // Failing again: a new notification, whose Show brings the window.
        fs::remove(m_dir + "/missing.txt");
        fs::remove(m_dir + "/out.txt");
        window.m_nCurrentRow = 1;
        QVERIFY(window.RunTaskNow(1));
        shown = AwaitRecorded(before, 2);
        QCOMPARE(shown.size(), std::size_t(2));
        QVERIFY(!window.isVisible());
        QTest::qWait(300);
        press(shown[1], "show");
        for (int i = 0; i < 300 && !window.isVisible(); ++i) QTest::qWait(20);
        QVERIFY(window.isVisible());
    }

    // A helper run of the window that fails is notified once, by the window, with the actions:
    // the helper leaves it to the reader of its report.
    void aHelperFailureOfTheWindowCanBeRunAgain() {
        const std::size_t before = Recorded().size();
        fs::create_directories(m_dir + "/jre/bin");
        fs::create_symlink(VANTRELL_HELPER_PROGRAM, m_dir + "/jre/bin/jrew");
        CSchedulerDlg window;
        window.m_strBaseDir = m_dir;
        window.m_strWorkDir = m_dir + "/Programs";
        window.m_strWakeDelay = "0";
        window.SetTaskCount(0);
        TaskRow row = ArchiveTask("Fetch the news", "", "");
        row[TaskType] = kTypeWww;
        row[Param1] = "http://127.0.0.1:1/page";
        row[Param2] = m_dir + "/page.html";
        row[Param3] = "0";
        row[Param4] = kNoData;
        window.AppendTaskRow(row);
        ShellControl shell(window);
        window.m_bPassesHeld = false;  // started, and no edit open
        window.SetClock([] { return kNow; });
        window.CheckTasks();
        for (int i = 0; i < 1500 && window.m_logLines.size() < 2; ++i) QTest::qWait(20);
        QCOMPARE(window.m_logLines.size(), std::size_t(2));
        QVERIFY2(
            window.m_logLines[1].find("WWW Task 'Fetch the news' failed: ") != std::string::npos,
            window.m_logLines[1].c_str());
        if (!ServiceRuns()) return;
        QTest::qWait(1000);  // time for a second notification, which must not come
        const std::vector<QJsonObject> shown = AwaitRecorded(before, 1);
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown[0]["summary"].toString(), QString("Vantrell: 'Fetch the news' failed"));
        QCOMPARE(shown[0]["actions"].toArray().size(), 4);
    }

    // The service reads bodies as markup: a helper's failure naming a path with markup in it
    // shows that path as written, and its image tag is no tag.
    void markupInAResultIsShownAsText() {
        const std::size_t before = Recorded().size();
        const std::string missing = m_dir + "/<img src=\"http://127.0.0.1:1/a.png\"/> R&D.doc";
        const std::string params = m_dir + "/Programs/ProgramData.txt";
        std::ofstream(params, std::ios::binary) << missing << "\r\n\r\n" << m_dir;
        const std::string command = std::string(VANTRELL_HELPER_PROGRAM) + " -cp \"" + m_dir +
                                    "/Programs\" Program \"" + params + "\" 2>/dev/null";
        QCOMPARE(WEXITSTATUS(std::system(command.c_str())), 1);
        if (!ServiceRuns()) return;
        const std::vector<QJsonObject> shown = AwaitRecorded(before, 1);
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown[0]["body"].toString(),
                 QString::fromStdString("not found: " + m_dir) +
                     "/&lt;img src=\"http://127.0.0.1:1/a.png\"/&gt; R&amp;D.doc");
    }
};

QTEST_MAIN(NotifyTest)
#include "notify_test.moc"
