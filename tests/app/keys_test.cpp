// The main window against a stray key and a list that moves under the pointer: Enter never ends
// the program and opens the selected task, Delete asks and removes the task it named, and a
// refill leaves the list scrolled where the user left it. Real widgets, real store files.
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DialogDriver.h"
#include "ResourceIds.h"
#include "SchedulerDlg.h"
#include "TaskListModel.h"
#include "TestTaskRow.h"

namespace fs = std::filesystem;

namespace {

constexpr int kArchiveDialog = 146;
constexpr int kArchiveTitle = 1147, kArchiveCancel = 1167;

TaskRow Task(const std::string& title, const std::string& nextRun) {
    return TestTaskRow({.title = title, .type = kTypeBasicArchive, .nextRun = nextRun});
}

std::vector<std::string> Titles(const CSchedulerDlg& w) {
    std::vector<std::string> titles;
    for (int r = 1; r <= w.m_nTaskCount; ++r) titles.push_back(w.m_taskTable.cell(r, TaskTitle));
    return titles;
}

}  // namespace

class KeysTest : public QObject {
    Q_OBJECT

    std::string m_base;
    std::string m_oldDir;

    std::string StorePath() const { return m_base + "/Programs/Archive.txt"; }

    void WriteStore(const std::vector<TaskRow>& tasks) {
        SchedulerEngine engine;
        engine.m_strFormatTag = kFormatTag;
        engine.m_strSuspendAll = "No";
        engine.m_strWakeDelay = "0";
        engine.SetTaskCount(0);
        for (const TaskRow& row : tasks) engine.AppendTaskRow(row);
        QVERIFY(engine.SaveStoreFile(StorePath()).ok);
    }

    // Runs the window modally; `step` acts on it once it is up, then Exit closes it unless the
    // step already ended it.
    void RunWindow(CSchedulerDlg& window, std::function<void(CSchedulerDlg&)> step) {
        window.SetClock([] { return kNow; });
        auto ran = WhenModal(IDD_VANTRELL_DIALOG, [&](CDialog&) {
            step(window);
            if (window.IsRunningModal()) window.SendCommand(ID_OPTIONS_EXIT);
        });
        window.DoModal();
        window.OnDestroy();
        QVERIFY(*ran);
    }

    static QTreeView* List(CSchedulerDlg& w) { return w.findChild<QTreeView*>("taskList"); }

  private slots:
    void init() {
        m_base = MakeTempDir("vantrell-keys");
        QVERIFY(!m_base.empty());
        fs::create_directories(m_base + "/Programs");
        setenv("VANTRELL_KEY_FILE", (m_base + "/store.key").c_str(), 1);
        m_oldDir = fs::current_path().string();
        fs::current_path(m_base + "/Programs");
    }
    void cleanup() {
        fs::current_path(m_oldDir);
        fs::remove_all(m_base);
    }

    // Enter where no button has the focus (the list, the window, the log) keeps the window
    // open; with a task selected it opens that task's Edit, and only then.
    void enterOpensTheSelectedTaskAndNeverEndsTheWindow() {
        WriteStore({Task("Backup", "Mon Mar 22 15:00:00 1999"),
                    Task("Mails", "Mon Mar 22 16:00:00 1999")});
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunWindow(window, [&](CSchedulerDlg& w) {
            QTreeView* list = List(w);
            QVERIFY(list);
            const std::vector<std::pair<const char*, QWidget*>> places = {
                {"the window", &w},
                {"the task list", list},
                {"the activity log", w.GetDlgItem(IDC_ACTIVITY_LOG)},
            };
            for (const auto& [name, place] : places) {
                list->selectionModel()->clearSelection();
                place->setFocus();
                QTest::keyClick(place, Qt::Key_Return);
                QTest::keyClick(place, Qt::Key_Enter, Qt::KeypadModifier);
                // Ending would have logged the shutdown and saved.
                QVERIFY2(w.m_logLines.back().ends_with(" Vantrell Started"), name);
            }
            QCOMPARE(Titles(w), (std::vector<std::string>{"Backup", "Mails"}));

            SelectIndex(w, IDC_TASK_LIST, 1);
            list->setFocus();
            std::string shownTitle;
            auto edit = WhenModal(kArchiveDialog, [&](CDialog& d) {
                shownTitle = ItemText(d, kArchiveTitle);
                Click(d, kArchiveCancel);
            });
            QTest::keyClick(list, Qt::Key_Return);
            QVERIFY(*edit);
            QCOMPARE(shownTitle, std::string("Mails"));
            QVERIFY(w.m_logLines.back().ends_with(" Vantrell Started"));
            QVERIFY(!w.m_bPassesHeld);
            QCOMPARE(Titles(w), (std::vector<std::string>{"Backup", "Mails"}));
        });
        QVERIFY(boxes.shown.empty());
    }

    // Delete names the task and asks, No being the default; only Yes removes it. A pass while
    // the question is open may re-sort the list: the task named is the one removed.
    void deleteAsksAndRemovesTheTaskItNamed_data() {
        QTest::addColumn<int>("answer");  // 0: the box's default
        QTest::addColumn<bool>("passMeanwhile");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("default is No") << 0 << false << QStringList{"Due", "Later", "Last"};
        QTest::newRow("No") << int(IDNO) << false << QStringList{"Due", "Later", "Last"};
        QTest::newRow("Yes") << int(IDYES) << false << QStringList{"Due", "Last"};
        // "Due" runs and goes to tomorrow; the next pass sorts it last, so "Last" is in row 2.
        QTest::newRow("Yes after a re-sort") << int(IDYES) << true << QStringList{"Last", "Due"};
    }
    void deleteAsksAndRemovesTheTaskItNamed() {
        QFETCH(int, answer);
        QFETCH(bool, passMeanwhile);
        QFETCH(QStringList, left);
        WriteStore({Task("Due", "Mon Mar 22 14:06:00 1999"),
                    Task("Later", "Mon Mar 22 15:00:00 1999"),
                    Task("Last", "Mon Mar 22 16:00:00 1999")});
        CSchedulerDlg window;
        MessageBoxScript boxes;
        if (answer) boxes.Answer(answer);
        RunWindow(window, [&](CSchedulerDlg& w) {
            boxes.onShow = [&](const MessageBoxRequest&) {
                if (!passMeanwhile) return;
                w.SetClock([] { return kNow + 60; });
                w.OnTimer();
                w.OnTimer();
                QCOMPARE(w.m_taskTable.cell(2, TaskTitle), std::string("Last"));
            };
            SelectIndex(w, IDC_TASK_LIST, 1);
            Click(w, IDC_DELETE);
            QStringList titles;
            for (const std::string& t : Titles(w)) titles << QString::fromStdString(t);
            QCOMPARE(titles, left);
            QCOMPARE(w.TaskList()->rowCount(), int(left.size()));
        });
        QCOMPARE(boxes.shown.size(), std::size_t(1));
        QCOMPARE(boxes.shown[0].text, std::string("Delete the task 'Later'?"));
        QCOMPARE(boxes.shown[0].caption, std::string("Vantrell"));
        QCOMPARE(boxes.shown[0].type & 0xF, MB_YESNO);
        QCOMPARE(boxes.shown[0].type & 0xF00, MB_DEFBUTTON2);
    }

    // A refill (a run re-sorts the list, a command, Refresh) leaves the list scrolled where the
    // user left it, with or without a selection, also when the selected task is out of view.
    void aRefillKeepsTheScrollPosition_data() {
        QTest::addColumn<int>("selected");  // -1: none
        QTest::newRow("nothing selected") << -1;
        QTest::newRow("the selected task out of view") << 0;
        QTest::newRow("the selected task in view") << 13;
    }
    void aRefillKeepsTheScrollPosition() {
        QFETCH(int, selected);
        std::vector<TaskRow> tasks;
        tasks.push_back(Task("Due", "Mon Mar 22 14:06:00 1999"));
        for (int i = 1; i < 40; ++i)
            tasks.push_back(Task("Task " + std::to_string(i),
                                 "Mon Mar 22 15:" + std::string(i < 10 ? "0" : "") +
                                     std::to_string(i) + ":00 1999"));
        WriteStore(tasks);
        CSchedulerDlg window;
        RunWindow(window, [&](CSchedulerDlg& w) {
            QTreeView* list = List(w);
            QScrollBar* bar = list->verticalScrollBar();
            QVERIFY(bar->maximum() > 12);
            if (selected >= 0) SelectIndex(w, IDC_TASK_LIST, selected);
            bar->setValue(10);
            list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
            const int sideways = list->horizontalScrollBar()->value();
            w.SetClock([] { return kNow + 60; });
            w.OnTimer();  // "Due" runs
            w.OnTimer();  // and is sorted last
            QCOMPARE(w.m_taskTable.cell(w.m_nTaskCount, TaskTitle), std::string("Due"));
            QCOMPARE(bar->value(), 10);
            QCOMPARE(list->horizontalScrollBar()->value(), sideways);
            w.SendCommand(IDC_REFRESH);
            QCOMPARE(bar->value(), 10);
            if (selected >= 0) {
                // The selection stays on its task, wherever the sort put it.
                const std::string title = selected == 0 ? "Due" : "Task 13";
                QCOMPARE(w.m_taskTable.cell(w.SelectedRow(), TaskTitle), title);
            }
        });
    }
};

QTEST_MAIN(KeysTest)
#include "keys_test.moc"
