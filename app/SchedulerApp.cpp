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
