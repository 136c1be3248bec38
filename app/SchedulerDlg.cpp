#include "SchedulerDlg.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>
#include <utility>

#include "AboutDlg.h"
#include "AppIcon.h"
#include "DataExchange.h"
#include "DateTime.h"
#include "DesktopNotification.h"
#include "FileDialog.h"
#include "Help.h"
#include "HelperOutcomes.h"
#include "InstanceChannel.h"
#include "Menu.h"
#include "MessageBox.h"
#include "PassTimer.h"
#include "ResourceIds.h"
#include "RunLimits.h"
#include "RunsLog.h"
#include "ScreenWake.h"
#include "TaskListModel.h"
#include "TerminationSignals.h"
#include "WakeInput.h"
#include "WindowClock.h"
#include "WindowPlacement.h"
#include "WorkerRun.h"

namespace {

constexpr const char* kTableFullMessage =
    "Vantrell holds at most 99 tasks. Please delete a task before you create a new one.";
constexpr const char* kSelectHint =
    "Please use a 'Mouse Click' on the 'Task Title' to select a Task";
// Where an installed program finds the command that removes it (see app/CMakeLists.txt).
constexpr const char* kUninstallCommandFile = VANTRELL_DATA_FROM_BIN "/vantrell/uninstall-command";
constexpr const char* kNotInstalledMessage =
    "Vantrell runs from its build directory and is not installed, so there is nothing to "
    "uninstall. Deleting the build directory removes it; your tasks stay in your data directory.";
// A reserved cell marks the task a creation flow just wrote, so the flow can find it again
// after the pass has sorted the table. Reserved cells are never read otherwise.
constexpr int kMarkColumn = 39;
constexpr const char* kNewTaskMark = "\x01new-task";

// The start-up lines for FTP passwords the load could not open; empty when there are none.
std::string SealedPasswordsText(const std::vector<SealedPassword>& sealed) {
    if (sealed.empty()) return {};
    std::string text =
        "\n These FTP tasks' passwords could not be opened; edit each task and enter its "
        "password again:";
    for (const SealedPassword& s : sealed) text += "\n '" + s.title + "': " + s.why;
    return text;
}

// Reports clicks on the list's empty space too, which the view itself does not.
class ClickWatcher : public QObject {
  public:
    ClickWatcher(QObject* parent, std::function<void()> onClick)
        : QObject(parent), m_onClick(std::move(onClick)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
                QTimer::singleShot(0, this, m_onClick);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_onClick;
};

// Shift with the ordinary wheel scrolls sideways, as most desktop programs do.
class ShiftWheelSideways : public QObject {
  public:
    ShiftWheelSideways(QObject* parent, QScrollBar* bar) : QObject(parent), m_bar(bar) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            const QPoint delta = wheel->angleDelta();
            if ((wheel->modifiers() & Qt::ShiftModifier) && delta.x() == 0 && delta.y() != 0) {
                const int lines = std::max(1, QApplication::wheelScrollLines());
                m_bar->setValue(m_bar->value() - delta.y() * lines * m_bar->singleStep() / 120);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QScrollBar* m_bar;
};

// The pixel width of the widest of lines[from..]. A saved log can hold a hundred thousand lines,
// too many to measure at every start: a large batch measures its longest lines by bytes, from
// the longest down, until no shorter line could be wider even in the font's widest characters
// (or 256 lines have been measured).
int WidestLine(const ActivityLogLines& lines, std::size_t from, const QFontMetrics& fm) {
    auto width = [&](std::string_view line) {
        return fm.horizontalAdvance(
            QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    };
    int widest = 0;
    const std::size_t count = lines.size() > from ? lines.size() - from : 0;
    if (count <= 256) {
        for (auto line = lines.At(from); line != lines.end(); ++line)
            widest = std::max(widest, width(line.View()));
        return widest;
    }
    // One walk over the lines for their lengths; the log reaches a line by number only by
    // walking from a mark.
    std::vector<std::size_t> sizes;
    sizes.reserve(count);
    for (auto line = lines.At(from); line != lines.end(); ++line)
        sizes.push_back(line.View().size());
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    const auto longer = [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; };
    std::partial_sort(order.begin(), order.begin() + 256, order.end(), longer);
    const long long widestChar = std::max(1, fm.maxWidth());
    for (std::size_t k = 0; k < 256; ++k) {
        if (static_cast<long long>(sizes[order[k]]) * widestChar <= widest) break;
        widest = std::max(widest, width(lines.View(from + order[k])));
    }
    return widest;
}

std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

CSchedulerDlg::CSchedulerDlg(QWidget* parent) : CDialog(IDD_VANTRELL_DIALOG, parent) {
    m_strSystemMessages = "";
    m_hIcon = LoadAppIcon();
    setWindowIcon(m_hIcon);
    SetHost(this);

    m_timer = new PassTimer(this);
    connect(m_timer, &PassTimer::timeout, this, [this] { OnTimer(); });
    m_windowClock = new WindowClock(this);

    OnCommand(IDC_TODAY, [this] { OnToday(); });
    OnCommand(IDC_CLEAR_LOG, [this] { OnClearLog(); });
    OnCommand(IDC_DELETE, [this] { OnDelete(); });
    OnCommand(IDC_SUSPEND, [this] { OnSuspend(); });
    OnCommand(IDC_SCHEDULE, [this] { OnSchedule(); });
    OnCommand(IDC_STOP_ALL, [this] { OnStopAll(); });
    OnCommand(IDC_RESUME_ALL, [this] { OnResumeAll(); });
    OnCommand(IDC_REFRESH, [this] { OnRefresh(); });
    OnCommand(IDC_EDIT, [this] { OnEdit(); });
    OnCommand(IDOK, [this] { OnEnterKey(); });
    OnCommand(ID_HELP_CONTENTS, [this] { OnHelpContents(); });
    OnCommand(ID_HELP_UNINSTALL, [this] { OnUninstall(); });
    OnCommand(ID_HELP_ABOUT, [this] { OnAbout(); });
    OnCommand(ID_OPTIONS_EXIT, [this] { OnExit(); });
    for (const TaskKind& kind : TaskKinds()) {
        if (kind.menuCommand) OnCommand(kind.menuCommand, [this, &kind] { OnNewTask(kind); });
    }
    RegisterOptionCommands();
    m_helperOutcomes = new HelperOutcomes(*this, *this, this);
    RegisterRunners();
}

namespace {
// The started window whose tasks an exit() from inside Qt would otherwise lose.
CSchedulerDlg* g_windowToSaveAtExit = nullptr;
}  // namespace

CSchedulerDlg::~CSchedulerDlg() {
    if (g_windowToSaveAtExit == this) g_windowToSaveAtExit = nullptr;
    OnDestroy();
    SetHelpAvailability({});
}

bool CSchedulerDlg::IsSuccessResult(const std::string& type, const std::string& result) {
    // What a run of each kind gives when it went well; the helper kinds only say that the
    // helper started (the helper reports its own failures).
    static const std::map<std::string, std::string> success = {
        {kTypeFtp, "No Error"},
        {kTypeBasicArchive, "No Error Detected"},
        {kTypeAdvArchive, "No Error Detected"},
        {kTypeAccess, "No Error Detected"},
        {kTypeExcel, "No Error Detected"},
        {kTypeWord, "No Error Detected"},
        {kTypePowerPoint, "No Error Detected"},
        {kTypeLotus123, "No Error Detected"},
        {kTypeLotusWord, "No Error Detected"},
    };
    const auto kind = success.find(type);
    const std::string& expected = kind == success.end() ? std::string("None") : kind->second;
    return result == expected || (result.empty() && expected == "None");
}

void CSchedulerDlg::RegisterRunners() {
    for (const TaskKind& kind : TaskKinds())
        if (kind.makeDialog) RegisterDialogRunner(kind.type, kind.makeDialog);
}

void CSchedulerDlg::RegisterDialogRunner(const std::string& type,
                                         std::function<std::unique_ptr<CTaskDialog>()> makeDialog) {
    // A scheduled run works on a fresh dialog object, never on one the user has open. The object
    // is made, filled and destroyed here on the UI thread; only RunTask goes to the worker.
    RegisterRunner(type, [this, makeDialog = std::move(makeDialog)](const TaskRow& row,
                                                                    const std::string& workDir) {
        // The program is ending: what is still due in this pass is not started.
        if (platform::RunCancelRequested()) return std::string(platform::kCancelledAtShutdown);
        std::unique_ptr<CTaskDialog> dialog = makeDialog();
        dialog->m_strWorkDir = workDir;  // empty for the kinds that take none
        dialog->LoadTaskColumns(row);
        const std::string programs = m_strBaseDir + "/Programs";
        RunScheduledTask(row, [&] {
            dialog->RunTask();
            // What the result text cannot say (the reason of a failure) goes to the runs record,
            // so the activity log and the store keep their texts as they are.
            if (dialog->m_strRunReason.empty()) return;
            const std::string why = platform::AppendRunsLog(
                programs, platform::RunsLogSource(row[TaskType], row[TaskTitle]),
                dialog->m_strRunReason);
            if (!why.empty()) std::fprintf(stderr, "Vantrell: %s\n", why.c_str());
        });
        // A helper's own outcome comes later.
        m_helperOutcomes->Watch(dialog->TakeHelperReport(), row[TaskType], row[TaskTitle]);
        if (!IsSuccessResult(row[TaskType], dialog->m_strRunResult) &&
            dialog->m_strRunResult != platform::kCancelledAtShutdown)
            notify::NotifyFailedRun(row[TaskTitle], dialog->m_strRunResult, 0);
        return dialog->m_strRunResult;
    });
}

CTaskDialog* CSchedulerDlg::TaskDialogOf(const TaskKind& kind) {
    auto& slot = m_taskDialogs[kind.type];
    if (!slot && kind.makeDialog) slot = kind.makeDialog();
    return slot.get();
}

void CSchedulerDlg::BindViews() {
    // The template's list controls become model views: the log can hold a million lines.
    m_taskModel = m_taskModel ? m_taskModel : new TaskListModel(this);
    m_logModel = m_logModel ? m_logModel : new ActivityLogModel(m_logLines, this);

    auto* tasks = new QTreeView;
    tasks->setObjectName("taskList");
    tasks->setRootIsDecorated(false);
    tasks->setItemsExpandable(false);
    tasks->setUniformRowHeights(true);
    tasks->setSelectionMode(QAbstractItemView::SingleSelection);
    tasks->setSelectionBehavior(QAbstractItemView::SelectRows);
    tasks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tasks->setModel(m_taskModel);
    tasks->header()->setStretchLastSection(false);
    tasks->viewport()->installEventFilter(new ClickWatcher(tasks, [this] { OnClickTaskList(); }));
    m_lstTasks = static_cast<QTreeView*>(ReplaceDlgItem(IDC_TASK_LIST, tasks));
    connect(tasks->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { RememberSelection(); });
    FitTaskColumns();

    // A one-column table: fixed row heights make appending and scrolling independent of the
    // number of lines (a list view lays out every item again when one is added).
    auto* log = new QTableView;
    log->setObjectName("activityLog");
    log->setModel(m_logModel);
    log->setShowGrid(false);
    log->setWordWrap(false);
    log->setEditTriggers(QAbstractItemView::NoEditTriggers);
    log->setSelectionBehavior(QAbstractItemView::SelectRows);
    log->setSelectionMode(QAbstractItemView::SingleSelection);
    log->horizontalHeader()->hide();
    log->verticalHeader()->hide();
    log->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    log->verticalHeader()->setDefaultSectionSize(log->fontMetrics().height() + 2);
    // The log scrolls sideways pixel by pixel over its widest line (FitLogWidth).
    log->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    log->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    log->setTextElideMode(Qt::ElideNone);
    log->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    log->horizontalHeader()->resizeSection(0, 1000);
    log->viewport()->installEventFilter(new ShiftWheelSideways(log, log->horizontalScrollBar()));
    m_lstLog = static_cast<QTableView*>(ReplaceDlgItem(IDC_ACTIVITY_LOG, log));
    m_logLinesMeasured = 0;
    m_logWidest = 0;
    FitLogWidth();

    m_calendar = GetDlgItemAs<QCalendarWidget>(IDC_CALENDAR);
    if (m_calendar) m_calendar->setGridVisible(true);
    m_clock = GetDlgItemAs<QLabel>(IDC_CLOCK);
    if (m_clock) {
        m_clock->setAlignment(Qt::AlignCenter);
        m_clock->setText(WindowClock::TextAt(QTime::currentTime()));
    }
    m_windowClock->SetLabel(m_clock);
    BindSystemMessages();
}

void CSchedulerDlg::DoDataExchange(CDataExchange& dx) { ExchangeSystemMessages(dx); }

void CSchedulerDlg::DisableUnavailableCommands() {
    QMenuBar* menu = GetMenu();
    if (!menu) return;
    // Kinds whose dialog this build does not have yet: greyed out instead of doing nothing
    // when chosen.
    std::vector<int> unavailable;
    for (const TaskKind& kind : TaskKinds())
        if (kind.menuCommand && !kind.makeDialog) unavailable.push_back(kind.menuCommand);
    for (int command : unavailable)
        if (QAction* action = FindMenuAction(*menu, command)) action->setEnabled(false);
}

bool CSchedulerDlg::OnInitDialog() {
    BindViews();
    DisableUnavailableCommands();
    // The help marks what this build lacks by the menu's own greying, so a command that becomes
    // available (its item enabled) shows as such without touching the help file.
    SetHelpAvailability([self = QPointer<CSchedulerDlg>(this)](int command) {
        QMenuBar* menu = self ? self->GetMenu() : nullptr;
        QAction* action = menu ? FindMenuAction(*menu, command) : nullptr;
        return !action || action->isEnabled();
    });
    CDialog::OnInitDialog();
    setWindowIcon(m_hIcon);
    OnToday();
    StartUp();
    return true;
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
    m_strRefreshPending = "Yes";
    m_strEditing = "false";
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

void CSchedulerDlg::OnTimer() {
    if (m_strSuspendAll == "No" && m_strEditing == "false") CheckTasks();
    // Only the start-up pass reports what it passed over; a tick during a pass (a long run at
    // start-up) leaves that pass's record alone.
    if (!PassInProgress()) TakePassedOverRuns();
    UpdateData(false);
}

void CSchedulerDlg::OnToday() {
    if (!m_calendar) return;
    m_calendar->setSelectedDate(QDate::currentDate());
    m_calendar->showToday();
}

void CSchedulerDlg::FillTaskList() {
    if (m_taskModel) {
        const ListScroll scroll = TaskListScroll();
        m_taskModel->Refill(m_taskTable, m_nTaskCount);
        RestoreSelection();
        // Measuring every text of the list takes milliseconds: during a pass, whose every run
        // refills the list, the columns are fitted once when it is over, not before each run.
        if (PassInProgress())
            m_columnsFitPending = true;
        else
            FitTaskColumns();
        RestoreTaskListScroll(scroll);
    }
    UpdateData(false);
}

void CSchedulerDlg::PassEnded() {
    if (!std::exchange(m_columnsFitPending, false) || !m_taskModel) return;
    const ListScroll scroll = TaskListScroll();
    FitTaskColumns();
    RestoreTaskListScroll(scroll);
}

void CSchedulerDlg::RememberSelection() {
    const int row = SelectedRow();
    if (row == 0 || row > m_taskModel->rowCount()) {
        m_selectedIdentity.clear();
        m_selectedItem = -1;
        return;
    }
    m_selectedItem = row - 1;
    m_selectedIdentity = m_taskModel->Identity(m_selectedItem);
}

void CSchedulerDlg::RestoreSelection() {
    if (!m_lstTasks || m_selectedIdentity.empty()) return;
    const int item = m_taskModel->FindIdentity(m_selectedIdentity, m_selectedItem);
    if (item < 0) {
        m_lstTasks->selectionModel()->clearSelection();
        m_selectedIdentity.clear();
        m_selectedItem = -1;
        return;
    }
    const QModelIndex index = m_taskModel->index(item, 0);
    m_lstTasks->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CSchedulerDlg::FitTaskColumns() {
    if (!m_lstTasks) return;
    QStyleOptionViewItem option;
    option.initFrom(m_lstTasks);
    option.font = m_lstTasks->font();
    option.fontMetrics = m_lstTasks->fontMetrics();
    QAbstractItemDelegate* delegate = m_lstTasks->itemDelegate();
    QHeaderView* header = m_lstTasks->header();
    for (int column = 0; column < kListColumns; ++column) {
        int width = header->sectionSizeHint(column);
        for (int item = 0; item < m_taskModel->rowCount(); ++item)
            width = std::max(width,
                             delegate->sizeHint(option, m_taskModel->index(item, column)).width());
        header->resizeSection(column, width);
    }
}

void CSchedulerDlg::FitLogWidth() {
    if (!m_lstLog) return;
    if (m_logLines.size() < m_logLinesMeasured) {  // cleared
        m_logLinesMeasured = 0;
        m_logWidest = 0;
    }
    const QFontMetrics fm = m_lstLog->fontMetrics();
    m_logWidest = std::max(m_logWidest, WidestLine(m_logLines, m_logLinesMeasured, fm));
    m_logLinesMeasured = m_logLines.size();
    // The text's margins in the cell, and a little room after the end of the line.
    const int margins = 2 * (m_lstLog->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) +
                        fm.horizontalAdvance(QLatin1Char(' ')) * 2;
    const int extent = std::max(1000, m_logWidest + margins);
    if (m_lstLog->horizontalHeader()->sectionSize(0) != extent)
        m_lstLog->horizontalHeader()->resizeSection(0, extent);
}

void CSchedulerDlg::LogChanged() {
    if (!m_logModel) return;
    m_logModel->Sync();
    FitLogWidth();
    if (m_lstLog) m_lstLog->scrollToBottom();
}

void CSchedulerDlg::WakeComputer() {
    // The X11 way where the window is on an X server; elsewhere (Wayland) the desktop's screen
    // saver service is asked.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        platform::WakeScreen();
    else
        notify::WakeScreenOverSessionBus();
}

void CSchedulerDlg::WaitWakeDelay(int seconds) {
    // The window keeps painting and the clock ticking; user input waits until the run is over,
    // and the engine refuses a second pass meanwhile.
    // Measured on the monotonic clock to the millisecond; 0 is no wait at all. A shutdown's
    // cancel ends it.
    if (seconds <= 0) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    WaitExcludingInput(
        [&] { return std::chrono::steady_clock::now() >= until || platform::RunCancelRequested(); },
        10);
}

bool CSchedulerDlg::TableIsFree() const {
    if (!PassInProgress()) return true;
    if (m_runShown.active) SayWhyCommandWaits({});
    return false;
}

int CSchedulerDlg::SelectedRow() const {
    if (!m_lstTasks || !m_lstTasks->selectionModel()) return 0;
    int selected = -1;
    for (const QModelIndex& index : m_lstTasks->selectionModel()->selectedRows()) {
        if (index.row() <= m_nTaskCount) selected = std::max(selected, index.row());
    }
    return selected < 0 ? 0 : selected + 1;
}

void CSchedulerDlg::OnClearLog() {
    if (ShowMessageBox(this, "Select Yes to clear the activity log", "Clear Log?", MB_YESNO) !=
        IDYES)
        return;
    ClearLogNow();
}

void CSchedulerDlg::ClearLogNow() {
    // A run under way logs its line when it ends: its event stays what the pass set.
    const std::string event = m_strLogEvent;
    ClearLog();
    m_strLogEvent = event;
    if (m_logModel) m_logModel->Reset();
    m_logLinesMeasured = 0;
    m_logWidest = 0;
    FitLogWidth();
}

void CSchedulerDlg::OnDelete() {
    int row = SelectedRow();
    if (row == 0 || !TableIsFree()) return;
    row = AskToDelete(row);
    if (row == 0) return;
    RemoveTaskRow(row);
    SortTaskTable();
    FillTaskList();
}

void CSchedulerDlg::OnSuspend() {
    const int row = SelectedRow();
    if (row == 0 || !TableIsFree()) return;
    m_taskTable.cell(row, TaskStatus) = kStatusSuspended;
    SortTaskTable();
    FillTaskList();
}

void CSchedulerDlg::OnSchedule() {
    const int row = SelectedRow();
    if (row == 0 || !TableIsFree()) return;
    m_taskTable.cell(row, TaskStatus) = kStatusOnSchedule;
    m_taskTable.cell(row, RunMode) = "0";
    m_taskTable.cell(row, EndOn) = "0";
    SortTaskTable();
    FillTaskList();
}

void CSchedulerDlg::OnStopAll() {
    m_strSuspendAll = "Yes";
    m_strSystemMessages = "\n All Scheduling is Suspended by User";
    FillTaskList();
    UpdateData(false);
}

void CSchedulerDlg::OnResumeAll() {
    m_strSuspendAll = "No";
    m_strSystemMessages = "\n All Tasks will Run as per Task Status";
    FillTaskList();
    UpdateData(false);
}

void CSchedulerDlg::OnRefresh() {
    if (!TableIsFree()) return;
    SortTaskTable();
    FillTaskList();
    UpdateData(false);
}

void CSchedulerDlg::OnClickTaskList() {
    if (!m_lstTasks || !m_lstTasks->selectionModel()) return;
    if (m_lstTasks->selectionModel()->selectedRows().isEmpty()) AfxMessageBox(kSelectHint);
}

void CSchedulerDlg::OnHelpContents() { OpenHelpContents(); }

std::string CSchedulerDlg::UninstallMessage() {
    // The install leaves the command for the way it was made beside the program's data files;
    // a program in its build tree has none.
    const std::string file =
        QCoreApplication::applicationDirPath().toStdString() + "/" + kUninstallCommandFile;
    std::ifstream in(file);
    std::string command;
    if (!in || !std::getline(in, command) || command.empty()) return kNotInstalledMessage;
    return "Please use \"" + command + "\" to uninstall Vantrell";
}

void CSchedulerDlg::OnUninstall() { AfxMessageBox(UninstallMessage()); }

void CSchedulerDlg::OnAbout() {
    CAboutDlg about(this);
    about.DoModal();
}

void CSchedulerDlg::OnExit() { OnOK(); }

void CSchedulerDlg::contextMenuEvent(QContextMenuEvent* event) {
    // There is no system menu to extend under X11; the window's own context menu carries the
    // About item instead. It belongs to the window's background (and its labels) only: a right
    // click in the task list gives the list's hint alone.
    QWidget* under = childAt(event->pos());
    // The client area is the plain widget that carries the controls.
    const bool clientArea =
        under && under->parentWidget() == this && under->metaObject() == &QWidget::staticMetaObject;
    const bool background = !under || clientArea || qobject_cast<QLabel*>(under);
    if (!background) return;
    // Not waiting in a loop of its own: a run may be under way (SchedulerDlgRun.cpp).
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction("&About Vantrell...", this, [this] { SendCommand(ID_HELP_ABOUT); });
    menu->popup(event->globalPos());
}

void CSchedulerDlg::paintEvent(QPaintEvent* event) {
    if (!isMinimized()) {
        CDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const int size = style()->pixelMetric(QStyle::PM_LargeIconSize);
    painter.fillRect(rect(), palette().window());
    painter.drawPixmap((width() - size + 1) / 2, (height() - size + 1) / 2, m_hIcon.pixmap(size));
}

void CSchedulerDlg::FillScheduleCells(TaskRow& row) const {
    row[TaskStatus] = kStatusOnSchedule;
    row[NextRun] = m_dlgSchedule.m_strStartTime;
    row[PreviousRun] = kNotSet;
    row[StartTime] = m_dlgSchedule.m_strStartTime;
    row[EndTime] = m_dlgSchedule.m_strEndTime;
    row[RepeatEvery] = m_dlgSchedule.m_strEvery;
    row[RunMode] = std::to_string(m_dlgSchedule.m_nRunMode);
    row[ExceptOn] = m_dlgSchedule.m_bExcept == 1 ? "1" : "0";
    row[EndOn] = m_dlgSchedule.m_bEnd == 1 ? "1" : "0";
    row[RepeatUnit] = m_dlgSchedule.m_strUnit;
    row[ExceptCodes] = m_dlgSchedule.m_strExceptCodes;
    row[ExceptText] = m_dlgSchedule.m_strExceptText;
}

void CSchedulerDlg::OnNewTask(const TaskKind& kind) {
    if (!TableIsFree()) return;
    if (m_nTaskCount >= kMaxTasks) {
        AfxMessageBox(kTableFullMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CTaskDialog* dialog = TaskDialogOf(kind);
    if (!dialog) return;
    std::string* remembered = kind.remembered ? &(m_remembered.*kind.remembered) : nullptr;
    if (remembered && kind.rememberedDefault) {
        if (remembered->empty()) *remembered = kind.rememberedDefault;
        if (std::string* field = dialog->RememberedValue()) *field = *remembered;
    }
    if (TypeTakesWorkDir(kind.type)) dialog->m_strWorkDir = m_strWorkDir;
    dialog->m_strEditMode = "false";
    dialog->m_strResult.clear();
    dialog->DoModal();
    if (dialog->m_strResult != "Schedule") return;
    if (dialog->m_strTitle.empty()) dialog->m_strTitle = kind.defaultTitle;
    if (remembered && dialog->RememberedValue()) *remembered = *dialog->RememberedValue();

    m_dlgSchedule.m_strTitle = ScheduleTitleFor(dialog->m_strTitle);
    m_dlgSchedule.DoModal();
    if (m_dlgSchedule.m_strResult != "ApplySchedule") return;
    // A pass may have run while the dialogs were open; the table still has room, as passes
    // never add rows.
    TaskRow row;
    FillScheduleCells(row);
    if (!AppendTaskRow(row)) {
        AfxMessageBox(kTableFullMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    dialog->WriteTaskColumns(m_taskTable[m_nTaskCount]);
    m_taskTable.cell(m_nTaskCount, kMarkColumn) = kNewTaskMark;

    const std::time_t passMinute = CurrentMinute();
    CheckTasks();
    std::string startPassed;
    if (const int r = TakeMarkedRow()) {
        m_nCurrentRow = r;
        // A task that already ran and expired in the pass stays expired: testing its exceptions
        // would put it back on schedule and run it a second time.
        if (m_taskTable.cell(r, TaskStatus) != kStatusExpired) ApplyExceptions();
        startPassed = StartPassedMessage(r, passMinute);
    }
    SortTaskTable();
    FillTaskList();
    SaveAndReport();
    if (!startPassed.empty()) AfxMessageBox(startPassed);
}

int CSchedulerDlg::TakeMarkedRow() {
    int marked = 0;
    for (int r = 1; r <= m_nTaskCount; ++r) {
        if (m_taskTable.cell(r, kMarkColumn) != kNewTaskMark) continue;
        m_taskTable.cell(r, kMarkColumn).clear();
        marked = r;
    }
    return marked;
}

std::string CSchedulerDlg::StartPassedMessage(int row, std::time_t passMinute) const {
    // The pass catches a start time before its minute up without running it (the rule for runs
    // missed while the program was not running). The start fields default to the minute the
    // schedule dialog opened, so an Apply a minute later lands here: say when the task runs.
    const TimeValue start = TimeValueOfText(m_taskTable.cell(row, StartTime));
    if (!start || *start >= passMinute) return {};
    if (m_taskTable.cell(row, TaskStatus) == kStatusExpired) return {};
    return "The start time had already passed when you applied it; the first run will be " +
           ListDateTimeText(m_taskTable.cell(row, NextRun)) + ".";
}

void CSchedulerDlg::OnEdit() {
    if (!TableIsFree()) return;
    UpdateData(true);
    m_strEditing = "true";
    const int oldRow = SelectedRow();
    m_nCurrentRow = oldRow;
    const TaskKind* kind = oldRow ? FindTaskKind(m_taskTable.cell(oldRow, TaskType)) : nullptr;
    CTaskDialog* dialog = kind ? TaskDialogOf(*kind) : nullptr;
    if (dialog) {
        dialog->LoadTaskColumns(m_taskTable[oldRow]);
        if (TypeTakesWorkDir(kind->type)) dialog->m_strWorkDir = m_strWorkDir;
        dialog->m_strEditMode = "true";
        dialog->m_strResult.clear();
        dialog->DoModal();
        if (dialog->m_strResult == "Schedule") {
            if (dialog->m_strTitle.empty()) dialog->m_strTitle = kind->defaultTitle;
            if (kind->remembered && dialog->RememberedValue())
                m_remembered.*kind->remembered = *dialog->RememberedValue();
            m_dlgSchedule.m_strTitle = ScheduleTitleFor(dialog->m_strTitle);
            // The edit goes on from the task's own schedule, not from the defaults.
            m_dlgSchedule.LoadFromTask(m_taskTable[oldRow]);
            m_dlgSchedule.DoModal();
            if (m_dlgSchedule.m_strResult == "ApplySchedule") {
                // The old row goes first and the edited task becomes the new last row: the same
                // table as appending then removing, and it also works with 99 tasks.
                RemoveTaskRow(oldRow);
                TaskRow row;
                FillScheduleCells(row);
                AppendTaskRow(row);
                dialog->WriteTaskColumns(m_taskTable[m_nTaskCount]);
                m_taskTable.cell(m_nTaskCount, kMarkColumn) = kNewTaskMark;
                ApplyExceptions();
                m_dlgSchedule.m_strResult.clear();
                // The edited task is the one the user selected: the selection follows it.
                m_selectedIdentity = TaskListModel::IdentityOf(m_taskTable[m_nTaskCount]);
                m_selectedItem = m_nTaskCount - 1;
            }
        }
    }
    const std::time_t passMinute = CurrentMinute();
    CheckTasks();
    const int edited = TakeMarkedRow();
    const std::string startPassed = edited ? StartPassedMessage(edited, passMinute) : "";
    SortTaskTable();
    FillTaskList();
    UpdateData(false);
    SaveAndReport();
    m_strEditing = "false";
    if (!startPassed.empty()) AfxMessageBox(startPassed);
}
