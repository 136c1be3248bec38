// The main window tests' fixture: a fresh base directory with a Programs folder per test, a
// store written as the program writes one, the window run modally with a step and a close,
// and a stand-in task that runs as long as a test wants.
#pragma once

#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <thread>

#include "DateTime.h"
#include "DialogDriver.h"
#include "DialogUnits.h"
#include "Help.h"
#include "Menu.h"
#include "ResourceIds.h"
#include "SchedulerDlg.h"
#include "TaskListModel.h"
#include "TestTaskRow.h"
#include "WindowPlacement.h"
#include "WorkerRun.h"

namespace fs = std::filesystem;

// 22 March 1999, 14:05 UTC: every test runs with TZ=UTC.
inline constexpr std::time_t kNow = 922111500;

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline TaskRow Task(const std::string& title, const std::string& type, const std::string& nextRun) {
    return TestTaskRow({.title = title, .type = type, .nextRun = nextRun});
}

// A stand-in task that takes as long as the test wants: it records the thread it ran on, asks a
// question by message box halfway and posts a call to the UI thread, then waits to be released.
class SlowStandIn : public CTaskDialog {
  public:
    SlowStandIn() : CTaskDialog(IDD_BASIC_ARCHIVE) {}

    static inline std::atomic<bool> started = false;
    static inline std::atomic<bool> release = false;
    static inline std::thread::id ranOn;
    static inline std::thread::id postedOn;

    void RunTask() override {
        ranOn = std::this_thread::get_id();
        started = true;
        const int answer = AfxMessageBox("Halfway", MB_YESNO);
        PostToUiThread([] { postedOn = std::this_thread::get_id(); });
        for (int i = 0; i < 600 && !release; ++i)  // at most 30 s, should the test go wrong
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_strRunResult = answer == IDYES ? "Slow run done" : "No answer";
    }
    void WriteTaskColumns(TaskRow&) const override {}
    void LoadTaskColumns(const TaskRow& row) override { m_strTitle = row[TaskTitle]; }
};

class MainWindowFixture : public QObject {
  protected:
    std::string m_base;
    std::string m_oldDir;

    std::string StorePath() const { return m_base + "/Programs/Archive.txt"; }

    // Writes a store the way the program saves one.
    void WriteStore(const std::vector<TaskRow>& tasks, const std::string& suspend = "No",
                    const std::vector<std::string>& log = {}) {
        SchedulerEngine engine;
        engine.m_strFormatTag = kFormatTag;
        engine.m_strSuspendAll = suspend;
        engine.m_strWakeDelay = "0";
        engine.SetTaskCount(0);
        for (const TaskRow& row : tasks) engine.AppendTaskRow(row);
        engine.m_logLines = log;
        QVERIFY(engine.SaveStoreFile(StorePath()).ok);
    }

    // Runs the window modally; `step` acts on it once it is up, then the window is closed the
    // way `close` says.
    void RunWindow(CSchedulerDlg& window, std::function<void(CSchedulerDlg&)> step,
                   std::function<void(CSchedulerDlg&)> close = {}) {
        window.SetClock([] { return kNow; });
        auto ran = WhenModal(IDD_VANTRELL_DIALOG, [&](CDialog&) {
            step(window);
            if (close)
                close(window);
            else
                window.SendCommand(ID_OPTIONS_EXIT);
        });
        window.DoModal();
        window.OnDestroy();
        QVERIFY(*ran);
    }

    std::unique_ptr<SchedulerEngine> LoadSaved() {
        auto saved = std::make_unique<SchedulerEngine>();
        saved->LoadStoreFile(StorePath());
        return saved;
    }

    // Starts a window that ends during its start-up with one message; gives that message.
    static std::string StartStoppingAtOnce(CSchedulerDlg& window) {
        MessageBoxScript boxes;
        window.SetClock([] { return kNow; });
        window.DoModal();
        window.OnDestroy();
        if (boxes.shown.size() != 1) return "(" + std::to_string(boxes.shown.size()) + " messages)";
        return boxes.shown[0].text;
    }

    void SetUpBase() {
        char pattern[] = "/tmp/vantrell-app-XXXXXX";
        m_base = mkdtemp(pattern);
        fs::create_directories(m_base + "/Programs");
        setenv("VANTRELL_KEY_FILE", (m_base + "/store.key").c_str(), 1);
        m_oldDir = fs::current_path().string();
        fs::current_path(m_base + "/Programs");
    }
    void TearDownBase() {
        fs::current_path(m_oldDir);
        fs::remove_all(m_base);
    }
};
