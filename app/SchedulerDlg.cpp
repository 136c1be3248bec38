// The main window itself: its construction and commands (Today, Delete, Suspend, Schedule, Stop
// All, Resume All, Refresh, the Help items, Exit), the runners it registers with the engine, the
// scheduler timer's tick, the wake of the screen, and its context menu and minimised paint.
#include "SchedulerDlg.h"

#include <QAction>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <utility>

#include "AboutDlg.h"
#include "AppIcon.h"
#include "DesktopNotification.h"
#include "Help.h"
#include "HelperOutcomes.h"
#include "Menu.h"
#include "MessageBox.h"
#include "PassTimer.h"
#include "ResourceIds.h"
#include "RunLimits.h"
#include "RunsLog.h"
#include "ScreenWake.h"
#include "TaskAlerts.h"
#include "WakeInput.h"
#include "WindowClock.h"
#include "WorkerRun.h"

namespace {

// Where an installed program finds the command that removes it (see app/CMakeLists.txt).
constexpr const char* kUninstallCommandFile = VANTRELL_DATA_FROM_BIN "/vantrell/uninstall-command";
constexpr const char* kNotInstalledMessage =
    "Vantrell runs from its build directory and is not installed, so there is nothing to "
    "uninstall. Deleting the build directory removes it; your tasks stay in your data directory.";

}  // namespace

// The kind table is settled before the window's controls and menu are built: the menu holds
// the kinds' items.
CSchedulerDlg::CSchedulerDlg(QWidget* parent)
    : CDialog((TaskKinds(), IDD_VANTRELL_DIALOG), parent) {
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
    m_alerts = new TaskAlerts(*this);
    m_helperOutcomes->OnSuccess([this](const std::string& kind, const std::string& title) {
        m_alerts->HelperSucceeded(kind, title);
    });
    RegisterRunners();
}

bool CSchedulerDlg::IsSuccessResult(const std::string& type, const std::string& result) {
    return IsKindSuccessResult(type, result);
}

void CSchedulerDlg::RegisterRunners() {
    for (const TaskKind& kind : TaskKinds())
        RegisterRunner(kind.type, DialogRunner(kind.makeDialog), kind.takesWorkDir);
}

void CSchedulerDlg::RegisterDialogRunner(const std::string& type,
                                         std::function<std::unique_ptr<CTaskDialog>()> makeDialog) {
    ReplaceRunner(type, DialogRunner(std::move(makeDialog)));
}

TaskRunner CSchedulerDlg::DialogRunner(std::function<std::unique_ptr<CTaskDialog>()> makeDialog) {
    // A scheduled run works on a fresh dialog object, never on one the user has open. The object
    // is made, filled and destroyed here on the UI thread; only RunTask goes to the worker.
    return
        [this, makeDialog = std::move(makeDialog)](const TaskRow& row, const std::string& workDir) {
            // The program is ending: what is still due in this pass is not started.
            if (platform::RunCancelRequested()) return std::string(platform::kCancelledAtShutdown);
            std::unique_ptr<CTaskDialog> dialog = makeDialog();
            dialog->m_strWorkDir = workDir;  // empty for the kinds that take none
            dialog->LoadTaskColumns(row);
            const std::string programs = m_strBaseDir + "/Programs";
            RunScheduledTask(row, [&] {
                dialog->RunTask();
                // What the result text cannot say (the reason of a failure) goes to the runs
                // record, so the activity log and the store keep their texts as they are.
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
        };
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

void CSchedulerDlg::OnTimer() {
    if (m_strSuspendAll == "No" && !m_bPassesHeld) CheckTasks();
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
