#include "SchedulerApp.h"

#include "SchedulerDlg.h"

bool CSchedulerApp::InitInstance() {
    CSchedulerDlg dialog;
    dialog.DoModal();
    dialog.OnDestroy();
    return false;
}
