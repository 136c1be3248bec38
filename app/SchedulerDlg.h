// The main window: owns the scheduler engine and shows it (system messages, calendar, clock,
// activity log, task list), runs the commands on the selected task and the creation and edit
// flows, and drives the scheduler from timer 1. Its members are defined by job: the window and
// its commands (SchedulerDlg.cpp), the store's life (SchedulerDlgStore.cpp), the creation and
// edit flows (SchedulerDlgFlows.cpp), the task list and activity log (SchedulerDlgViews.cpp),
// the Options and Configure commands (SchedulerDlgOptions.cpp), a run under way and the system
// messages (SchedulerDlgRun.cpp), and the guards (MainWindowGuards.cpp).
#pragma once

#include <QIcon>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ComputerConfigDlg.h"
#include "Dialog.h"
#include "InstanceLock.h"
#include "PassTimer.h"
#include "SaveListsDlg.h"
#include "ScheduleDlg.h"
#include "SchedulerEngine.h"
#include "SystemMessages.h"
#include "TaskKinds.h"

class ActivityLogModel;
class HelperOutcomes;
class QCalendarWidget;
class QLabel;
class QSocketNotifier;
class QSystemTrayIcon;
class InstanceChannel;
class QTableView;
class QTimer;
class QTreeView;
class TaskAlerts;
class TaskListModel;
class TrayMenu;
class WindowClock;

class CSchedulerDlg : public CDialog, public SchedulerEngine, public SchedulerHost {
    Q_OBJECT

  public:
    explicit CSchedulerDlg(QWidget* parent = nullptr);
    ~CSchedulerDlg() override;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    // A pass is running (the window shows during the start-up pass too).
    bool IsBusy() const override { return PassInProgress(); }
    // The shutdown sequence; runs once, whichever way the window was closed. The window's own
    // ways (Exit, Escape, the close box) run it before the window goes.
    void OnDestroy();
    void OnOK() override;
    void OnCancel() override;
    // During a pass: cancels the run under way, calls `close` again once the pass has ended and
    // gives true; false when no pass is running.
    bool CloseAfterThePass(std::function<void()> close);

    void OnTimer();
    void OnToday();
    void OnClearLog();
    void OnDelete();
    void OnSuspend();
    void OnSchedule();
    void OnStopAll();
    void OnResumeAll();
    void OnRefresh();
    void OnClickTaskList();
    void OnHelpContents();
    void OnUninstall();
    // The Uninstall message: the command that removes this installation, or that the program
    // is not installed.
    static std::string UninstallMessage();
    // True when `result` is what a run of that kind gives when it went well; any other result
    // raises a desktop notification.
    static bool IsSuccessResult(const std::string& type, const std::string& result);
    void OnAbout();
    void OnExit();
    void OnEdit();
    // Enter where no button has the focus: Edit for the selected task, else nothing. Enter
    // never ends the window (Escape, the close box and Exit do).
    void OnEnterKey();
    // The creation flow of one kind (the menu commands).
    void OnNewTask(const TaskKind& kind);

    // Options: the two list exports, and hiding in the system tray.
    void OnSaveActivityLog();
    void OnSaveTaskList();
    // Writes the file that m_dlgSaveLists asks for, after it has closed with Save.
    void ExportLists();
    void OnRunInTray();
    // A mouse message over the tray icon: the left button's press and double-click bring the
    // window back, anything else is ignored (the right button opens the icon's menu). Returns 0.
    int OnTrayIcon(int iconId, int mouseMessage);
    bool IsHiddenInTray() const { return m_bHiddenInTray; }
    QSystemTrayIcon* TrayIcon() const { return m_trayIcon; }
    // The tray icon's menu (TrayMenu.h), made with the icon.
    TrayMenu* TrayIconMenu() const { return m_trayMenu; }
    // Configure: the wake delay, and the help topic on internet settings.
    void OnConfigureComputer();
    void OnConfigureInternet();

    // Whether a system tray can take the icon; by default the desktop's answer. Tests set their
    // own (an empty function restores the default).
    static void SetTrayAvailability(std::function<bool()> available);
    static bool TrayAvailable();

    // Started with --hidden: the window goes to the tray instead of showing, as "Run hidden in
    // system tray" would leave it. Without a tray it shows after a grace time (a tray started
    // at login may come up after Vantrell), and the system messages say why.
    bool m_bStartHidden = false;
    static void SetTrayGraceMs(int ms);
    // A second start on this store asked for the window: shown, raised, back from the tray.
    void BringWindowBack();
    // The socket a second start reaches this program on, "" when it is not listening.
    std::string InstanceSocket() const;
    // The program's exit status once the window has ended: 1 when it could not start on its
    // store (the lock is held by a program that does not answer, or cannot be taken), else 0.
    int ExitCode() const { return m_nExitCode; }
    // How long a second start waits for the running program's answer.
    static constexpr int kAskRunningMs = 2000;

    // The row of the selected list item (item + 1), or 0 when nothing is selected.
    int SelectedRow() const;
    QIcon OnQueryDragIcon() const { return m_hIcon; }

    // SchedulerHost
    void FillTaskList() override;
    void LogChanged() override;
    void WakeComputer() override;
    void WaitWakeDelay(int seconds) override;
    void PassEnded() override;
    bool NetworkReachable() override;  // NetworkReachability.h

    std::string m_strSystemMessages;
    CScheduleDlg m_dlgSchedule;
    CSaveListsDlg m_dlgSaveLists;
    CComputerConfigDlg m_dlgComputerConfig;
    // What start-up found in the store, and where a damaged store was moved to.
    StoreOutcome m_storeOutcome = StoreOutcome::New;
    std::string m_strDamagedStoreKept;

    // Timer 1 (second 0 and 30 of each minute), exposed so tests can drive the ticks themselves.
    PassTimer* SchedulerTimer() const { return m_timer; }
    TaskListModel* TaskList() const { return m_taskModel; }
    ActivityLogModel* ActivityLog() const { return m_logModel; }
    // The scheduler's runner of a kind: a fresh dialog from makeDialog, its LoadTaskColumns, then
    // its RunTask on a worker thread while the window waits without taking input (WorkerRun.h).
    // Every kind of the kind table is registered so at construction.
    TaskRunner DialogRunner(std::function<std::unique_ptr<CTaskDialog>()> makeDialog);
    // Puts such a runner in the place of a registered kind's runner (tests stand in this way).
    void RegisterDialogRunner(const std::string& type,
                              std::function<std::unique_ptr<CTaskDialog>()> makeDialog);
    // The long-lived dialog of a kind, made on first use.
    CTaskDialog* TaskDialogOf(const TaskKind& kind);
    // Where the helper runs' outcomes arrive (HelperOutcomes.h).
    HelperOutcomes* Outcomes() const { return m_helperOutcomes; }
    // The last results and the warnings about tasks that keep failing (TaskAlerts.h).
    TaskAlerts* Alerts() const { return m_alerts; }

    // A scheduled run of the task in `row` (SchedulerDlgRun.cpp): work goes to a worker thread
    // while the window says which task runs and keeps taking input; the commands that cannot act
    // meanwhile say so in a box.
    void RunScheduledTask(const TaskRow& row, const std::function<void()>& work);
    bool RunUnderWay() const { return m_runShown.active; }
    // "FTP Task 'Nightly upload'" while a run is under way, else empty.
    std::string RunningTaskText() const;
    // The tray icon's tool tip: "Vantrell", and the run under way.
    std::string TrayToolTip() const;
    WindowClock* Clock() const { return m_windowClock; }

  protected:
    bool BeforeCommand(int id) override;
    void setVisible(bool visible) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Minimised (where the platform paints minimised windows): the icon, centred.
    void paintEvent(QPaintEvent* event) override;

  private:
    void BindViews();
    // The selected task, remembered when the user selects it and selected again after every
    // refill while it still exists (by its identity, wherever the sort put it).
    void RememberSelection();
    void RestoreSelection();
    // Asks whether the task in `row` is to be deleted, naming it; the row that holds that task
    // once the answer is Yes (a pass while the question was open may have moved it), else 0.
    int AskToDelete(int row);
    // Where the user left the task list scrolled, kept across a refill.
    struct ListScroll {
        int vertical = 0;
        int horizontal = 0;
    };
    ListScroll TaskListScroll() const;
    void RestoreTaskListScroll(const ListScroll& scroll);
    // Every column of the task list as wide as its widest text or its heading.
    void FitTaskColumns();
    bool m_columnsFitPending = false;
    // The log's sideways extent: at least 1000 pixels, and as wide as its widest line.
    void FitLogWidth();
    // The step that creation and edit share: the kind's dialog, then the schedule dialog, then the
    // task's row written as the table's last row and marked (TakeMarkedRow). An edit (editedRow
    // not 0) starts the schedule from that row's and replaces the row.
    enum class TaskDialogsOutcome { Left, TableFull, RowWritten };
    TaskDialogsOutcome RunTaskDialogs(const TaskKind& kind, CTaskDialog& dialog, int editedRow);
    // After the pass of a creation or edit flow: the row that holds the new task, with its mark
    // taken off; 0 when there is none.
    int TakeMarkedRow();
    // The message that tells the user when the task in `row` will first run, when the flow's
    // pass (at passMinute) has just passed over its start time without running it; else empty.
    std::string StartPassedMessage(int row, std::time_t passMinute) const;
    void DisableUnavailableCommands();
    void RegisterRunners();
    void StartUp();
    void HandleStoreLoad(const StoreLoadResult& result);
    // Why the store lock was not taken, as the start-up message says it.
    std::string LockFailureText() const;
    // Saves, or says why not (every time): the reason, or empty when saved.
    std::string TrySave();
    void SaveAndReport();
    // Moves a damaged store out of the way under a ".damaged-DATE-TIME" name.
    bool MoveDamagedStoreAside(std::string* why);
    // The shutdown sequence; true when the window may go.
    bool ShutDown();
    // A termination signal (logout, shutdown, kill): the tasks are saved as at a close, once the
    // pass under way has finished, and the program ends.
    void WatchTerminationSignals();
    void OnTerminationSignal();
    // Qt ends the program with exit() when the display goes away (a logout that takes the X
    // server first): the tasks are saved then too, quietly, as there is no window to ask in.
    static void SaveAtLostDisplay();
    // At shutdown a failed save asks: Retry, Save a copy elsewhere, or Quit without saving.
    void SaveAtShutdown();
    bool SaveCopyElsewhere();
    void FillScheduleCells(TaskRow& row) const;
    void RegisterOptionCommands();
    void HideInTray();
    void RestoreFromTray();
    void ShowWithoutTray();
    void ListenForSecondStarts();
    void StopListeningForSecondStarts();
    void ApplyStartAtLogin(bool enabled);
    // False (with a message) when a pass is running: the table must not change under it.
    bool TableIsFree() const;
    // Removes every log line and logs the clearing (after the user said Yes).
    void ClearLogNow();
    // The system-messages field: a scrolling view, and its text composed for the table.
    void BindSystemMessages();
    void ExchangeSystemMessages(CDataExchange& dx);
    int ExpiredTaskCount() const;
    void ShowRunState();
    void SayWhyCommandWaits(const std::string& command) const;

    QIcon m_hIcon;
    PassTimer* m_timer = nullptr;
    WindowClock* m_windowClock = nullptr;
    SystemMessages m_messages;
    struct RunShown {
        bool active = false;
        std::string type, title, since;
    } m_runShown;
    TaskListModel* m_taskModel = nullptr;
    ActivityLogModel* m_logModel = nullptr;
    QTreeView* m_lstTasks = nullptr;
    QTableView* m_lstLog = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QLabel* m_clock = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
    TrayMenu* m_trayMenu = nullptr;
    bool m_bHiddenInTray = false;
    bool m_bHideAtShow = false;  // the first show goes to the tray (--hidden)
    QTimer* m_trayWait = nullptr;
    InstanceChannel* m_channel = nullptr;
    HelperOutcomes* m_helperOutcomes = nullptr;
    TaskAlerts* m_alerts = nullptr;
    QSocketNotifier* m_terminationNotifier = nullptr;
    std::string m_selectedIdentity;  // of the selected task; empty when none is selected
    int m_selectedItem = -1;
    std::size_t m_logLinesMeasured = 0;
    int m_logWidest = 0;  // pixels
    std::map<std::string, std::unique_ptr<CTaskDialog>> m_taskDialogs;
    platform::InstanceLock m_storeLock;
    bool m_started = false;  // the start-up sequence ran: there is something to save
    int m_nExitCode = 0;
    bool m_destroyed = false;
};
