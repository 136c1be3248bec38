// What the tests of the Options and Configure menus and of the tray share: a private data
// directory and home, a store written beforehand, and the window run modally.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include "AppTestSupport.h"
#include "CaseTrace.h"
#include "DialogDriver.h"
#include "Help.h"
#include "NetworkReachability.h"
#include "NullSinkServer.h"
#include "ProcessStart.h"
#include "ResourceIds.h"
#include "SchedulerDlg.h"
#include "TaskListModel.h"
#include "TestTaskRow.h"
#include "TrayMenu.h"

namespace fs = std::filesystem;

// A fixture that cannot be opened comes back as the text "<missing>", so it shows up as a failed
// comparison and not as an exception.
inline std::string Fixture(const char* name) {
    return ReadFile(std::string(VANTRELL_FIXTURES) + "/" + name);
}

// All eight arguments are strings, so the compiler cannot catch a swapped pair: here status comes
// before nextRun, while the initialiser below has them the other way round.
inline TaskRow Task(const std::string& title, const std::string& type, const std::string& status,
                    const std::string& nextRun, const std::string& previousRun,
                    const std::string& every, const std::string& unit,
                    const std::string& exceptText) {
    return TestTaskRow({.title = title,
                        .type = type,
                        .nextRun = nextRun,
                        .status = status,
                        .previousRun = previousRun,
                        .every = every,
                        .unit = unit,
                        .exceptText = exceptText});
}

// Neither task is due at kNow (22 March, 14:05): the second comes up 55 minutes later, the first
// the next day and suspended. The later one stands first, so the order in the file is not the
// order of the due times.
inline const std::vector<TaskRow> kTwoTasks = {
    Task("Backup of the photo album", kTypeAdvArchive, kStatusSuspended, "Tue Mar 23 09:30:00 1999",
         "Mon Mar 22 09:30:00 1999", "2", "Hour", "Skip Weekends"),
    Task("Mails", kTypeBasicArchive, kStatusOnSchedule, "Mon Mar 22 15:00:00 1999", kNotSet, "1",
         "Day", "No Exceptions"),
};

// A test calls SetUp first, since the store path hangs on m_base, then WriteStore, then RunWindow,
// and TearDown at the end.
class OptionsFixture : public QObject {
  protected:
    std::string m_base;
    std::string m_oldDir;
    std::string m_oldHome;

    std::string StorePath() const { return m_base + "/Programs/Archive.txt"; }

    // The engine itself saves the file, so tests read the program's real format. A failed QVERIFY
    // leaves only this helper; the calling test carries on with the failure recorded.
    void WriteStore(const std::vector<TaskRow>& tasks, const std::vector<std::string>& log = {},
                    const std::string& wakeDelay = "0") {
        SchedulerEngine engine;
        engine.m_strFormatTag = kFormatTag;
        engine.m_strSuspendAll = "No";
        engine.m_strWakeDelay = wakeDelay;
        engine.SetTaskCount(0);
        for (const TaskRow& row : tasks) engine.AppendTaskRow(row);
        engine.m_logLines = log;
        QVERIFY(engine.SaveStoreFile(StorePath()).ok);
    }

    // Runs the window modally; `step` acts on it once it is up, then Exit closes it.
    void RunWindow(CSchedulerDlg& window, std::function<void(CSchedulerDlg&)> step) {
        window.SetClock([] { return kNow; });
        // The step is armed before DoModal because that call blocks until the window closes, which
        // the Exit command inside the step brings about.
        auto ran = WhenModal(IDD_VANTRELL_DIALOG, [&](CDialog&) {
            step(window);
            window.SendCommand(ID_OPTIONS_EXIT);
        });
        window.DoModal();
        window.OnDestroy();
        // Fails when the window never came up and the step was therefore never run.
        QVERIFY(*ran);
    }

    // Chooses an export from the Options menu, types `path` and presses Save.
    static void Export(CSchedulerDlg& w, int command, int field, const std::string& path) {
        // Armed before the command is sent, as the save dialog is modal and has to be answered
        // while SendCommand is still running.
        auto saved = WhenModal(IDD_SAVE_LISTS, [&](CDialog& d) {
            SetItemText(d, field, path);
            Click(d, IDC_SAVE_LISTS_SAVE);
        });
        w.SendCommand(command);
        QVERIFY(*saved);
    }

    void SetUp() {
        m_base = MakeTempDir("vantrell-options");
        // Stops here if no directory was made; with an empty m_base the paths below would start at
        // the root.
        QVERIFY(!m_base.empty());
        fs::create_directories(m_base + "/Programs");
        fs::create_directories(m_base + "/home");
        setenv("VANTRELL_KEY_FILE", (m_base + "/store.key").c_str(), 1);
        m_oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", (m_base + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_base + "/config").c_str(), 1);
        m_oldDir = fs::current_path().string();
        // The window takes its working directory from the current one, so this must precede its
        // start.
        fs::current_path(m_base + "/Programs");
        CSchedulerDlg::SetTrayAvailability({});
    }
    void TearDown() {
        // The setting is static and would outlast the test, so it is reset here as well as in
        // SetUp.
        CSchedulerDlg::SetTrayAvailability({});
        CloseHelp();
        setenv("HOME", m_oldHome.c_str(), 1);
        // Leaves the directory before it is deleted; otherwise the next SetUp could not read its
        // current path.
        fs::current_path(m_oldDir);
        fs::remove_all(m_base);
    }
};
