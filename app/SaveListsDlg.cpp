// The list export dialog: its default paths, which field is enabled for the chosen list, and Save.
#include "SaveListsDlg.h"

#include "DataExchange.h"
#include "PathRules.h"
#include "ResourceIds.h"

std::string DefaultTaskListPath() { return platform::ExpandHomePath("~/Tasklist.txt"); }
std::string DefaultActivityPath() { return platform::ExpandHomePath("~/ActList.txt"); }

CSaveListsDlg::CSaveListsDlg(QWidget* parent) : CDialog(IDD_SAVE_LISTS, parent) {
    m_strActivityPath = "";
    m_strTaskListPath = "";
    OnCommand(IDC_SAVE_LISTS_SAVE, [this] { OnSave(); });
    OnCommand(IDC_SAVE_LISTS_CANCEL, [this] { OnCancelButton(); });
}

// Serves both directions: UpdateData(false) fills the fields from the members, UpdateData(true)
// reads them back.
void CSaveListsDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_SAVE_ACTIVITY_PATH, m_strActivityPath);
    DDX_Text(dx, IDC_SAVE_TASK_LIST_PATH, m_strTaskListPath);
}

bool CSaveListsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const bool activity = m_mode == ListMode::ActivityLog;
    const bool task = m_mode == ListMode::TaskList;
    if (activity) m_strActivityPath = DefaultActivityPath();
    if (task) m_strTaskListPath = DefaultTaskListPath();
    QWidget* activityField = GetDlgItem(IDC_SAVE_ACTIVITY_PATH);
    QWidget* taskField = GetDlgItem(IDC_SAVE_TASK_LIST_PATH);
    // In mode None both fields keep their state.
    if (activityField && (activity || task)) activityField->setEnabled(activity);
    if (taskField && (activity || task)) taskField->setEnabled(task);
    m_bSaved = false;
    // Must come after the default paths are set, or the fields would show the old ones.
    UpdateData(false);
    // The keyboard starts in the path to save to; Tab goes on to Save.
    QWidget* field = activity ? activityField : task ? taskField : nullptr;
    if (!field) return true;
    field->setFocus(Qt::TabFocusReason);
    // False tells the dialog that the focus is already placed; true leaves that to it.
    return false;
}

void CSaveListsDlg::OnSave() {
    // The typed path has to reach the members before the dialog closes, as the caller reads it
    // from there.
    UpdateData(true);
    m_bSaved = true;
    OnOK();
}

// Closes the same way as Save, so the caller can tell them apart only by m_bSaved, still false
// from OnInitDialog.
void CSaveListsDlg::OnCancelButton() { OnOK(); }
