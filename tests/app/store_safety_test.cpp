// The window and its store when things go wrong: a damaged store gives back what it still
// holds, saves that cannot happen are said every time, a failed save at shutdown asks in a real
// box before the window goes, stale temporaries go at start-up, a symlinked store stays one.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "AppTestSupport.h"
#include "DialogDriver.h"
#include "ResourceIds.h"
#include "SchedulerDlg.h"
#include "TaskListModel.h"
#include "TestTaskRow.h"

namespace fs = std::filesystem;

namespace {

// The names in a directory, apart from the lock file (whose making is the lock's business).
std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() != ".lock") names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The visible message box, if one is up.
QMessageBox* OpenBox() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
    return nullptr;
}

}  // namespace

class StoreSafetyTest : public QObject {
    Q_OBJECT

    std::string m_base;
    std::string m_oldDir;

    std::string Programs() const { return m_base + "/Programs"; }
    std::string Store() const { return Programs() + "/Archive.txt"; }

    // `count` reminder tasks far in the future, and the given log, saved at `path`.
    void Save(const std::string& path, int count, const std::vector<std::string>& log = {}) {
        SchedulerEngine engine;
        engine.m_strFormatTag = kFormatTag;
        engine.m_strSuspendAll = "No";
        engine.m_strWakeDelay = "0";
        engine.SetTaskCount(0);
        for (int i = 1; i <= count; ++i) {
            engine.AppendTaskRow(TestTaskRow({.title = "Reminder " + std::to_string(i),
                                              .type = kTypeMessage,
                                              .nextRun = "Fri Dec 31 09:00:00 1999"}));
        }
        engine.m_logLines = log;
        QVERIFY(engine.SaveStoreFile(path).ok);
    }

    // Runs the window; `step` acts once it is up, then Exit closes it.
    void Run(CSchedulerDlg& window, const std::function<void(CSchedulerDlg&)>& step) {
        window.SetClock([] { return kNow; });
        auto ran = WhenModal(IDD_VANTRELL_DIALOG, [&](CDialog&) {
            step(window);
            window.SendCommand(ID_OPTIONS_EXIT);
        });
        window.DoModal();
        window.OnDestroy();
        QVERIFY(*ran);
    }

  private slots:
    void init() {
        m_base = MakeTempDir("vantrell-safety");
        fs::create_directories(Programs());
        setenv("VANTRELL_KEY_FILE", (m_base + "/store.key").c_str(), 1);
        m_oldDir = fs::current_path().string();
        fs::current_path(Programs());
    }
    void cleanup() {
        SetFileDialogResponder({});
        fs::current_path(m_oldDir);
        chmod(Programs().c_str(), 0755);
        fs::remove_all(m_base);
    }

    void aDamagedStoreGivesBackEveryCompleteTask() {
        Save(Store(), 10, {"an old line", "another old line"});
        const std::string whole = ReadFile(Store());
        const std::string damaged = whole.substr(0, whole.find("another old line") + 4);
        WriteFile(Store(), damaged);

        CSchedulerDlg window;
        MessageBoxScript boxes;
        Run(window, [&](CSchedulerDlg& w) {
            QCOMPARE(boxes.shown.size(), std::size_t(1));
            const std::string& text = boxes.shown[0].text;
            QVERIFY2(Contains(text, "offset"), text.c_str());
            QVERIFY2(Contains(text, "recovered 10 tasks and 1 activity-log line from it"),
                     text.c_str());
            QVERIFY2(Contains(text, "kept as " + w.m_strDamagedStoreKept), text.c_str());
            QCOMPARE(w.m_nTaskCount, 10);
            QCOMPARE(w.TaskList()->rowCount(), 10);
            QVERIFY(Contains(w.m_strSystemMessages, "You have 10 Scheduled Tasks"));
            QCOMPARE(w.m_logLines.front(), std::string("an old line"));
        });
        QCOMPARE(ReadFile(window.m_strDamagedStoreKept), damaged);
        SchedulerEngine saved;
        QCOMPARE(saved.LoadStoreFile(Store()).outcome, StoreOutcome::Loaded);
        QCOMPARE(saved.m_nTaskCount, 10);
        QCOMPARE(saved.m_taskTable.cell(10, TaskTitle), std::string("Reminder 10"));
        QCOMPARE(saved.m_logLines.size(), std::size_t(3));
    }

    // A damaged store that cannot be moved aside, and a sound one in a read-only directory:
    // the start says that changes will not be saved, every save says it again, and the
    // shutdown asks.
    void savesThatCannotHappenAreNeverSilent() {
        for (const bool damaged : {true, false}) {
            Save(Store(), 2, {"a line"});
            if (damaged) {
                const std::string whole = ReadFile(Store());
                WriteFile(Store(), whole.substr(0, 3000));
            }
            const std::string before = ReadFile(Store());
            chmod(Programs().c_str(), 0555);
            const std::vector<std::string> names = Listing(Programs());

            CSchedulerDlg window;
            MessageBoxScript boxes;  // the shutdown question gets "Quit without saving"
            Run(window, [&](CSchedulerDlg& w) {
                QCOMPARE(boxes.shown.size(), std::size_t(1));
                QVERIFY2(Contains(boxes.shown[0].text, "will not be saved"),
                         boxes.shown[0].text.c_str());
                QVERIFY(Contains(boxes.shown[0].text, Store()));
                w.SendCommand(IDC_EDIT);  // nothing selected: no dialog, but the edit's save
                QCOMPARE(boxes.shown.size(), std::size_t(2));
                QVERIFY2(Contains(boxes.shown[1].text, "will not be saved"),
                         boxes.shown[1].text.c_str());
            });
            QCOMPARE(boxes.shown.size(), std::size_t(3));
            std::vector<std::string> labels;
            for (const MessageBoxButton& b : boxes.shown[2].buttons) labels.push_back(b.text);
            QCOMPARE(labels, (std::vector<std::string>{"Retry", "Save a copy elsewhere...",
                                                       "Quit without saving"}));
            QCOMPARE(ReadFile(Store()), before);
            QCOMPARE(Listing(Programs()), names);
            chmod(Programs().c_str(), 0755);
            fs::remove(Store());
        }
    }

    // The shutdown save fails: a real box asks while the window is still up, and each of its
    // answers does what it says.
    void aFailedShutdownSaveAsksBeforeTheWindowGoes() {
        const std::string copy = m_base + "/copy.txt";
        for (const char* label : {"Retry", "Save a copy elsewhere...", "Quit without saving"}) {
            const std::string choice = label;
            fs::remove(copy);
            Save(Store(), 1);
            const std::string before = ReadFile(Store());
            SetFileDialogResponder(
                [&](const FileDialogRequest&) { return std::optional<std::string>(copy); });
            CSchedulerDlg window;
            QStringList labels;
            bool windowUp = false;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                QMessageBox* box = OpenBox();
                if (!box) return;
                watch.stop();
                windowUp = window.isVisible();
                QAbstractButton* chosen = nullptr;
                for (QAbstractButton* button : box->buttons()) {
                    labels << button->text();
                    if (button->text().toStdString() == choice) chosen = button;
                }
                chmod(Programs().c_str(), 0755);  // put right, for Retry
                QVERIFY(chosen);
                chosen->click();
            });
            Run(window, [&](CSchedulerDlg&) {
                chmod(Programs().c_str(), 0555);
                watch.start(50);
            });
            QVERIFY2(windowUp, choice.c_str());
            labels.sort();
            QCOMPARE(labels,
                     QStringList({"Quit without saving", "Retry", "Save a copy elsewhere..."}));
            SchedulerEngine saved;
            if (choice == "Retry") {
                QCOMPARE(saved.LoadStoreFile(Store()).outcome, StoreOutcome::Loaded);
                QVERIFY(saved.m_logLines.back().ends_with(" Vantrell Shut Down"));
            } else {
                QCOMPARE(ReadFile(Store()), before);
            }
            QCOMPARE(fs::exists(copy), choice == "Save a copy elsewhere...");
            if (fs::exists(copy)) {
                QCOMPARE(saved.LoadStoreFile(copy).outcome, StoreOutcome::Loaded);
                QVERIFY(saved.m_logLines.back().ends_with(" Vantrell Shut Down"));
            }
        }
    }

    // A store linked from elsewhere: the lock and the temporaries sit beside its target, a
    // killed save's leftovers go at start-up, and the link stays a link.
    void aSymlinkedStoreAndStaleTemporaries() {
        fs::create_directories(m_base + "/data");
        const std::string target = m_base + "/data/real.txt";
        Save(target, 1);
        fs::create_symlink("../data/real.txt", Store());
        WriteFile(target + ".tmp-Ab12Cd", "left by a killed save");
        WriteFile(target + ".tmp-someone-else", "not ours");
        CSchedulerDlg window;
        Run(window, [&](CSchedulerDlg& w) {
            QCOMPARE(w.m_nTaskCount, 1);
            QVERIFY(!fs::exists(target + ".tmp-Ab12Cd"));
            QVERIFY(fs::exists(target + ".lock"));
        });
        QVERIFY(fs::is_symlink(Store()));
        QCOMPARE(Listing(m_base + "/data"),
                 (std::vector<std::string>{"real.txt", "real.txt.tmp-someone-else"}));
        SchedulerEngine saved;
        QCOMPARE(saved.LoadStoreFile(target).outcome, StoreOutcome::Loaded);
        QVERIFY(saved.m_logLines.back().ends_with(" Vantrell Shut Down"));
    }

    // Under a file-size limit the save fails with its reason; the program is not killed.
    void aFileSizeLimitIsAFailedSave() {
        Save(Store(), 1);
        const std::string before = ReadFile(Store());
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        CSchedulerDlg window;
        MessageBoxScript boxes;
        Run(window, [&](CSchedulerDlg&) {
            const rlimit small{20000, old.rlim_max};
            setrlimit(RLIMIT_FSIZE, &small);
        });
        setrlimit(RLIMIT_FSIZE, &old);
        QCOMPARE(boxes.shown.size(), std::size_t(1));
        QVERIFY2(Contains(boxes.shown[0].text, "File too large"), boxes.shown[0].text.c_str());
        QCOMPARE(ReadFile(Store()), before);
    }
};

QTEST_MAIN(StoreSafetyTest)
#include "store_safety_test.moc"
