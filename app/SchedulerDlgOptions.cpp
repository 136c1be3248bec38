// The main window's Options and Configure commands: the list exports, hiding in the system tray
// and the computer configuration (with the day-step rule); starting hidden, at login, and a
// second start.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>

#include "AppIcon.h"
#include "Autostart.h"
#include "Help.h"
#include "HelpContexts.h"
#include "HelperLauncher.h"
#include "InstanceChannel.h"
#include "ListExport.h"
#include "MessageBox.h"
#include "ProgramSettings.h"
#include "ResourceIds.h"
#include "SchedulerDlg.h"
#include "ShellControl.h"
#include "TaskAlerts.h"
#include "TaskListModel.h"
#include "TaskListText.h"
#include "TrayMenu.h"
#include "UpcomingRunsDlg.h"

namespace {

// The mouse messages the tray icon reports, as the window's tray handler takes them.
constexpr int kMouseMove = 0x200;
constexpr int kLeftButtonDown = 0x201;
constexpr int kLeftButtonDoubleClick = 0x203;
constexpr int kRightButtonDown = 0x204;
constexpr int kRightButtonDoubleClick = 0x206;
constexpr int kMiddleButtonDown = 0x207;
constexpr int kTrayIconId = 123;

constexpr const char* kNoTrayMessage =
    "Vantrell cannot hide in the system tray: no system tray is running on this desktop, so "
    "there would be no icon to bring the window back. The window stays open, and your tasks "
    "run as before.";

constexpr const char* kNoTraySystemMessage = "\n No system tray: the window stays open";
constexpr int kTrayPollMs = 250;

int& TrayGraceMs() {
    static int grace = 10000;
    return grace;
}

std::function<bool()>& TrayAvailabilityOverride() {
    static std::function<bool()> available;
    return available;
}

// What the desktop reported, as the mouse message of the button that caused it.
int MouseMessageOf(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Trigger:
            return kLeftButtonDown;
        case QSystemTrayIcon::DoubleClick:
            return kLeftButtonDoubleClick;
        case QSystemTrayIcon::Context:
            return kRightButtonDown;
        case QSystemTrayIcon::MiddleClick:
            return kMiddleButtonDown;
        case QSystemTrayIcon::Unknown:
            break;
    }
    return kMouseMove;
}

}  // namespace

void CSchedulerDlg::RegisterOptionCommands() {
    OnCommand(ID_OPTIONS_SAVE_ACTIVITY_LOG, [this] { OnSaveActivityLog(); });
    OnCommand(ID_OPTIONS_SAVE_TASK_LIST, [this] { OnSaveTaskList(); });
    OnCommand(ID_OPTIONS_RUN_HIDDEN, [this] { OnRunInTray(); });
    OnCommand(ID_OPTIONS_UPCOMING_RUNS, [this] { ShowUpcomingRuns(*this, this); });
    OnCommand(ID_CONFIGURE_COMPUTER, [this] { OnConfigureComputer(); });
    OnCommand(ID_CONFIGURE_INTERNET, [this] { OnConfigureInternet(); });
    SetDayStepRule(ProgramSettings::KeepClockTime() ? DayStepRule::KeepClockTime
                                                    : DayStepRule::ElapsedTime);
    SetNetworkWaitSeconds(ProgramSettings::NetworkWaitSeconds());
}

void CSchedulerDlg::OnSaveActivityLog() {
    m_dlgSaveLists.m_mode = CSaveListsDlg::ListMode::ActivityLog;
    m_dlgSaveLists.DoModal();
    ExportLists();
}

void CSchedulerDlg::OnSaveTaskList() {
    m_dlgSaveLists.m_mode = CSaveListsDlg::ListMode::TaskList;
    m_dlgSaveLists.DoModal();
    ExportLists();
}

void CSchedulerDlg::ExportLists() {
    if (!m_dlgSaveLists.m_bSaved) return;
    const bool task = m_dlgSaveLists.m_mode == CSaveListsDlg::ListMode::TaskList;
    if (!task && m_dlgSaveLists.m_mode != CSaveListsDlg::ListMode::ActivityLog) return;
    // Both files hold what the two lists show, one line each; every line break is CR LF.
    std::string text;
    if (task) {
        for (int item = 0; m_taskModel && item < m_taskModel->rowCount(); ++item)
            text += ExportLine(TaskListExportLine(m_taskModel->Line(item)));
    } else {
        for (const std::string& line : m_logLines) text += ExportLine(line);
    }
    const std::string& path =
        task ? m_dlgSaveLists.m_strTaskListPath : m_dlgSaveLists.m_strActivityPath;
    const ExportWriteResult written = WriteExportFile(path, text);
    if (!written.ok) {
        AfxMessageBox(std::string(task ? "The task list" : "The activity log") +
                          " was not saved, and no file was changed.\n" + written.message,
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    AfxMessageBox((task ? "Task List saved to File: " : "Activity List saved to File: ") + path);
}

void CSchedulerDlg::SetTrayAvailability(std::function<bool()> available) {
    TrayAvailabilityOverride() = std::move(available);
}

bool CSchedulerDlg::TrayAvailable() {
    if (const auto& available = TrayAvailabilityOverride()) return available();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void CSchedulerDlg::OnRunInTray() {
    // Hidden with no icon, the window could not be brought back: it stays where it is.
    if (!TrayAvailable()) {
        AfxMessageBox(kNoTrayMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    HideInTray();
}

void CSchedulerDlg::HideInTray() {
    if (!m_trayIcon) {
        m_trayIcon = new QSystemTrayIcon(this);
        connect(m_trayIcon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    OnTrayIcon(kTrayIconId, MouseMessageOf(reason));
                });
        m_trayMenu = new TrayMenu(
            platform::HelperProgramsDir(m_strBaseDir), [this] { BringWindowBack(); },
            [this] { SendCommand(ID_OPTIONS_EXIT); }, this);
        m_trayIcon->setContextMenu(m_trayMenu);
    }
    m_trayIcon->setIcon(m_alerts ? m_alerts->TrayIconNow() : LoadAppIcon());
    m_trayIcon->setToolTip(QString::fromStdString(TrayToolTip()));
    m_trayIcon->show();
    m_bHiddenInTray = true;
    hide();  // timer 1 goes on: tasks run and the log grows while hidden
}

int CSchedulerDlg::OnTrayIcon(int iconId, int mouseMessage) {
    if (iconId != kTrayIconId) return 0;
    switch (mouseMessage) {
        case kLeftButtonDown:
        case kLeftButtonDoubleClick:
            RestoreFromTray();
            break;
        default:
            // The right button: the desktop opens the icon's menu, which has "Show Vantrell";
            // moves, releases and the middle button do nothing.
            break;
    }
    return 0;
}

void CSchedulerDlg::RestoreFromTray() {
    showNormal();
    raise();
    activateWindow();
    if (m_trayIcon) m_trayIcon->hide();
    m_bHiddenInTray = false;
}

void CSchedulerDlg::OnConfigureComputer() {
    m_dlgComputerConfig.m_strDelay = m_strWakeDelay;
    const int startsAtLogin = AutostartEnabled() ? 1 : 0;
    m_dlgComputerConfig.m_bStartAtLogin = startsAtLogin;
    const int keepsClockTime = GetDayStepRule() == DayStepRule::KeepClockTime ? 1 : 0;
    m_dlgComputerConfig.m_bKeepClockTime = keepsClockTime;
    m_dlgComputerConfig.DoModal();
    if (!m_dlgComputerConfig.m_bApplied) return;
    // Kept in memory; the store gets it with the next save.
    m_strWakeDelay = m_dlgComputerConfig.m_strDelay;
    // The user's entry is touched only when the box was changed.
    if (m_dlgComputerConfig.m_bStartAtLogin != startsAtLogin)
        ApplyStartAtLogin(m_dlgComputerConfig.m_bStartAtLogin == 1);
    if (m_dlgComputerConfig.m_bKeepClockTime != keepsClockTime) {
        const bool keep = m_dlgComputerConfig.m_bKeepClockTime == 1;
        // The next runs already computed stay; every step from now on follows the new rule.
        SetDayStepRule(keep ? DayStepRule::KeepClockTime : DayStepRule::ElapsedTime);
        if (!ProgramSettings::SetKeepClockTime(keep))
            AfxMessageBox("Vantrell could not save this choice in " + ProgramSettings::Path() +
                              "; it holds until Vantrell closes.",
                          MB_OK | MB_ICONEXCLAMATION);
    }
}

void CSchedulerDlg::ApplyStartAtLogin(bool enabled) {
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    const AutostartResult result =
        SetAutostart(enabled, AutostartEntryText(CurrentLauncher(), program, m_strWorkDir));
    if (!result.ok)
        AfxMessageBox(
            std::string(enabled ? "Vantrell could not set itself to start when you log in.\n"
                                : "Vantrell could not stop starting when you log in.\n") +
                result.message,
            MB_OK | MB_ICONEXCLAMATION);
}

void CSchedulerDlg::OnConfigureInternet() { OpenHelp(kHelpInternet); }

// ---- started hidden, and a second start ----

void CSchedulerDlg::SetTrayGraceMs(int ms) { TrayGraceMs() = ms < 0 ? 0 : ms; }

void CSchedulerDlg::setVisible(bool visible) {
    if (!visible || !m_bHideAtShow) {
        CDialog::setVisible(visible);
        return;
    }
    // The first show of a --hidden start goes to the tray, or waits a little for one.
    m_bHideAtShow = false;
    if (TrayAvailable()) {
        HideInTray();
        return;
    }
    if (TrayGraceMs() == 0) {
        ShowWithoutTray();
        return;
    }
    if (!m_trayWait) m_trayWait = new QTimer(this);
    m_trayWait->setInterval(kTrayPollMs);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    m_trayWait->disconnect();
    connect(m_trayWait, &QTimer::timeout, this, [this, waited] {
        if (TrayAvailable()) {
            m_trayWait->stop();
            HideInTray();
        } else if (waited->elapsed() >= TrayGraceMs()) {
            m_trayWait->stop();
            ShowWithoutTray();
        }
    });
    m_trayWait->start();
}

void CSchedulerDlg::ShowWithoutTray() {
    m_strSystemMessages += kNoTraySystemMessage;
    UpdateData(false);
    CDialog::setVisible(true);
}

void CSchedulerDlg::BringWindowBack() {
    const bool waitingForTray = m_trayWait && m_trayWait->isActive();
    if (m_trayWait) m_trayWait->stop();
    m_bHideAtShow = false;
    if (m_bHiddenInTray) {
        RestoreFromTray();
    } else {
        if (waitingForTray) CDialog::setVisible(true);
        showNormal();
        raise();
        activateWindow();
    }
    // A dialog open over the window comes forward with it.
    if (CDialog* top = CDialog::ActiveModal(); top && top != this) {
        top->raise();
        top->activateWindow();
    }
}

void CSchedulerDlg::ListenForSecondStarts() {
    if (!m_channel) {
        m_channel = new InstanceChannel([this] { BringWindowBack(); }, this);
        AttachShellControl(*this, *m_channel);  // vantrell-tool, and notification actions
    }
    std::string why;
    // Without the socket a second start finds the lock held and says this one does not answer;
    // nothing else depends on it.
    if (!m_channel->Listen(StorePath(), &why))
        std::fprintf(stderr, "Vantrell: a second start cannot reach this program: %s\n",
                     why.c_str());
}

void CSchedulerDlg::StopListeningForSecondStarts() {
    if (m_channel) m_channel->Close();
}

std::string CSchedulerDlg::InstanceSocket() const {
    return m_channel ? m_channel->SocketPath() : std::string();
}
