// The application object's start: the main window run modally and shut down, and its exit
// status kept for the program.
#include "SchedulerApp.h"

#include "SchedulerDlg.h"

bool CSchedulerApp::InitInstance() {
    CSchedulerDlg dialog;
    dialog.m_bStartHidden = m_bStartHidden;
    dialog.DoModal();
    dialog.OnDestroy();
    m_nExitCode = dialog.ExitCode();
    return false;
}
