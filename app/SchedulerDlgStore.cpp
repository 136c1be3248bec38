// The main window's keeping of the task store: the start-up sequence (the store lock, the load,
// a damaged store moved aside), every save and what it says when one fails, and the shutdown
// sequence, whichever way it comes (the window closed, a termination signal, the display lost).
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "FileDialog.h"
#include "Help.h"
#include "InstanceChannel.h"
#include "MessageBox.h"
#include "PassTimer.h"
#include "RunLimits.h"
#include "SchedulerDlg.h"
#include "StoreFile.h"
#include "TerminationSignals.h"
#include "WindowClock.h"
#include "WindowPlacement.h"

namespace {

// The start-up lines for FTP passwords the load could not open; empty when there are none.
std::string SealedPasswordsText(const std::vector<SealedPassword>& sealed) {
    if (sealed.empty()) return {};
    std::string text =
        "\n These FTP tasks' passwords could not be opened; edit each task and enter its "
        "password again:";
    for (const SealedPassword& s : sealed) text += "\n '" + s.title + "': " + s.why;
    return text;
}

std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The started window whose tasks an exit() from inside Qt would otherwise lose.
CSchedulerDlg* g_windowToSaveAtExit = nullptr;

}  // namespace

CSchedulerDlg::~CSchedulerDlg() {
    if (g_windowToSaveAtExit == this) g_windowToSaveAtExit = nullptr;
    OnDestroy();
    SetHelpAvailability({});
}

void CSchedulerDlg::StartUp() {
    m_strFormatTag = kFormatTag;
    std::error_code error;
    m_strWorkDir = std::filesystem::current_path(error).string();
    const std::size_t slash = m_strWorkDir.rfind('/');
    m_strBaseDir = slash == std::string::npos ? m_strWorkDir : m_strWorkDir.substr(0, slash);
    m_timer->start();

    // The store's directory is made when missing, so the first save has a place to go.
    std::filesystem::create_directories(m_strBaseDir + "/Programs", error);
    // A file-size limit must fail a save with its message, not end the program.
    IgnoreFileSizeSignal();
    // A second program on the same store would run every task twice and save over the first.
    // The lock sits beside the file the store path leads to, also through a symbolic link.
    if (!m_storeLock.Acquire(ResolveStorePath(StorePath()) + ".lock")) {
        m_timer->stop();
        // The program holding the store brings its own window back; this one ends quietly.
        if (m_storeLock.HeldElsewhere() && AskRunningProgramToShow(StorePath(), kAskRunningMs)) {
            EndDialog(IDCANCEL);
            return;
        }
        AfxMessageBox(LockFailureText(), MB_OK | MB_ICONEXCLAMATION);
        // Nothing was done: a script or login session must not take this for a start.
        m_nExitCode = 1;
        EndDialog(IDCANCEL);
        return;
    }
    m_started = true;
    // Set before a second start can ask for the window, which then wins over --hidden.
    m_bHideAtShow = m_bStartHidden;
    ListenForSecondStarts();
    // Holding the lock, no other save of this store is under way: what a killed save left
    // behind can go.
    RemoveStaleStoreTemporaries(StorePath());
    HandleStoreLoad(LoadStore());

    m_strLogEvent = "Startup";
    AddLogLine();
    WatchTerminationSignals();
    static const bool savesAtExit = std::atexit(SaveAtLostDisplay) == 0;
    if (savesAtExit) g_windowToSaveAtExit = this;
    // The window is up before the start-up pass, so a slow run in it never keeps it away (a
    // --hidden start goes to the tray at its first show as ever).
    FillTaskList();
    FitTaskColumns();
    PlaceMainWindow(*this, m_lstTasks, m_lstLog);
    if (!m_bHideAtShow) {
        UpdateData(false);
        setWindowModality(Qt::WindowModal);
        show();
    }
    CheckTasks();
    SortTaskTable();
    FillTaskList();
    m_bRefreshPending = true;
    m_bPassesHeld = false;
    std::string state;
    if (m_strSuspendAll == "Yes") {
        state = "All Scheduling is Suspended by User";
    } else {
        m_strSuspendAll = "No";
        state = "All Tasks will Run as per Task Status";
    }
    // The greeting and the count follow the table from here on (SystemMessages).
    m_messages.SetStartUp(
        m_storeOutcome == StoreOutcome::New, state,
        PassedOverSummaryText(TakePassedOverRuns()) + SealedPasswordsText(TakeSealedPasswords()));
    UpdateData(false);
}

std::string CSchedulerDlg::LockFailureText() const {
    if (m_storeLock.HeldElsewhere())
        return "Vantrell is already running with the task store " + StorePath() +
               ", but it does not answer.";
    // Without the lock a second program could run every task twice: the program does not
    // start, and says what to mend.
    return "Vantrell cannot lock its task store " + StorePath() + ": the lock file " + StorePath() +
           ".lock cannot be used: " + std::strerror(m_storeLock.Error()) + ".";
}

void CSchedulerDlg::HandleStoreLoad(const StoreLoadResult& result) {
    m_storeOutcome = result.outcome;
    if (result.outcome != StoreOutcome::Damaged) {
        // Saves that cannot happen are said at once, not found out at the first lost change.
        const std::string blocker = StoreSaveBlocker(m_strStorePath);
        if (!blocker.empty())
            AfxMessageBox("Vantrell cannot save its task store.\n" + blocker +
                              "\n\nChanges will not be saved until this is put right.",
                          MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The load kept what could be read completely. The damaged file is kept under a name that
    // says so, and is never saved over.
    if (!result.salvaged) {
        SetTaskCount(0);
        m_strWakeDelay = "1";
    }
    std::string message =
        "Vantrell could not read its task store " + m_strStorePath + "\n" + result.message + "\n\n";
    std::string why;
    if (MoveDamagedStoreAside(&why)) {
        message += "The file was kept as " + m_strDamagedStoreKept + ".";
        if (std::string blocker = StoreSaveBlocker(m_strStorePath); !blocker.empty())
            message += "\n" + blocker + ": changes will not be saved.";
    } else
        message += "The file could not be moved aside (" + why +
                   "), so Vantrell will not save over it: changes will not be saved.";
    if (result.salvaged && (result.tasksRecovered > 0 || result.logLinesRecovered > 0))
        message += "\nVantrell recovered " + SalvageSummary(result) + " from it.";
    else
        message += "\nNothing could be recovered from it; Vantrell starts with an empty task list.";
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

bool CSchedulerDlg::MoveDamagedStoreAside(std::string* why) {
    // A directory the user made read-only is left as it is, also where the system would let
    // an administrator rename in it.
    if (std::string blocker = StoreDirectoryBlocker(m_strStorePath); !blocker.empty()) {
        if (why) *why = blocker;
        return false;
    }
    const std::string damaged = ResolveStorePath(m_strStorePath);
    const std::string kept = damaged + ".damaged-" + LocalStamp();
    if (std::rename(damaged.c_str(), kept.c_str()) != 0) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    m_strDamagedStoreKept = kept;
    return true;
}

std::string CSchedulerDlg::TrySave() {
    if (m_storeOutcome == StoreOutcome::Damaged && m_strDamagedStoreKept.empty()) {
        // Each save tries again to move the damaged file out of the way.
        std::string why;
        if (!MoveDamagedStoreAside(&why))
            return "The damaged task store " + m_strStorePath + " could not be moved aside (" +
                   why + "), and Vantrell does not save over it.";
    }
    const StoreSaveResult saved = SaveStore();
    return saved.ok ? std::string() : saved.message;
}

void CSchedulerDlg::SaveAndReport() {
    const std::string failure = TrySave();
    if (!failure.empty())
        AfxMessageBox("Vantrell could not save its tasks.\n" + failure +
                          "\n\nChanges will not be saved until this is put right; every later "
                          "save tries again.",
                      MB_OK | MB_ICONEXCLAMATION);
}

void CSchedulerDlg::SaveAtShutdown() {
    // The window stays open until the tasks are saved somewhere or the user gives them up.
    for (;;) {
        const std::string failure = TrySave();
        if (failure.empty()) return;
        const int answer = ShowMessageBox(
            this,
            "Vantrell could not save its tasks.\n" + failure +
                "\n\nRetry, save a copy elsewhere, or quit without saving? Quitting without "
                "saving loses every change since the last save.",
            {}, MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION,
            {{IDRETRY, "Retry"},
             {IDIGNORE, "Save a copy elsewhere..."},
             {IDABORT, "Quit without saving"}});
        if (answer == IDABORT) return;
        if (answer == IDIGNORE && SaveCopyElsewhere()) return;
    }
}

bool CSchedulerDlg::SaveCopyElsewhere() {
    CFileDialog dialog(false, "txt", kStoreFileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Vantrell task store (*.txt)|*.txt|All Files (*.*)|*.*||", this);
    dialog.m_title = "Save a copy of the tasks";
    if (dialog.DoModal() != IDOK) return false;
    const std::string path = dialog.GetPathName();
    if (m_storeOutcome == StoreOutcome::Damaged && m_strDamagedStoreKept.empty() &&
        ResolveStorePath(path) == ResolveStorePath(m_strStorePath)) {
        AfxMessageBox(
            "That is the damaged task store, which Vantrell does not save over. "
            "Please choose another file.",
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const StoreSaveResult saved = SaveStoreFile(path);
    if (!saved.ok) {
        AfxMessageBox("Vantrell could not save the copy.\n" + saved.message,
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool CSchedulerDlg::ShutDown() {
    if (m_destroyed || !m_started) return true;  // never started: nothing to save
    m_destroyed = true;
    RememberMainWindow(*this);
    StopListeningForSecondStarts();
    CloseHelp();
    m_timer->stop();
    m_windowClock->Stop();
    m_strLogEvent = "Shutdown";
    AddLogLine();
    SaveAtShutdown();
    return true;
}

void CSchedulerDlg::SaveAtLostDisplay() {
    CSchedulerDlg* window = g_windowToSaveAtExit;
    g_windowToSaveAtExit = nullptr;
    if (!window || window->m_destroyed) return;
    window->m_destroyed = true;
    // Nothing reaches the widgets any more: only the engine's table and log are touched.
    window->SetHost(nullptr);
    window->m_strLogEvent = "Shutdown";
    window->AddLogLine();
    const std::string failure = window->TrySave();
    if (!failure.empty())
        std::fprintf(stderr, "Vantrell could not save its tasks: %s\n", failure.c_str());
}

void CSchedulerDlg::WatchTerminationSignals() {
    const int fd = platform::CatchTerminationSignals();
    if (fd < 0 || m_terminationNotifier) return;
    m_terminationNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_terminationNotifier, &QSocketNotifier::activated, this, [this, fd] {
        platform::DrainTerminationSignals(fd);
        OnTerminationSignal();
    });
}

void CSchedulerDlg::OnTerminationSignal() {
    // A run under way is given up (a transfer within about a second) and recorded as cancelled,
    // the rest of its pass is not started, and then the tasks are saved.
    platform::RequestRunCancel();
    if (CloseAfterThePass([this] { OnTerminationSignal(); })) return;
    // Saved as at a close; a second signal while a failed save asks what to do ends at once.
    // The program then ends here, so no dialog left open carries on after the save.
    ShutDown();
    std::fflush(nullptr);
    std::_Exit(0);
}

void CSchedulerDlg::OnOK() {
    if (CloseAfterThePass([this] { OnOK(); })) return;
    // Saved while the window is still up, so a failed save can be put right before it goes.
    ShutDown();
    CDialog::OnOK();
}

void CSchedulerDlg::OnCancel() {
    if (CloseAfterThePass([this] { OnCancel(); })) return;
    ShutDown();
    CDialog::OnCancel();
}

bool CSchedulerDlg::CloseAfterThePass(std::function<void()> close) {
    // A close (a termination signal, Escape, Exit, the close box) during a pass gives up the run
    // under way (recorded as cancelled at shutdown) and starts none of the rest; the window
    // closes once the pass has ended, so that every run it made is in the log that is saved.
    if (!PassInProgress()) return false;
    platform::RequestRunCancel();
    QTimer::singleShot(200, this, std::move(close));
    return true;
}

void CSchedulerDlg::OnDestroy() { ShutDown(); }
