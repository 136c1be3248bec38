// The list export dialog: asks for the file that the task list or the activity log is saved to.
// The caller sets m_mode (which list) before each opening and reads m_bSaved (true only after
// the Save button) and the path right after it has closed.
#pragma once

#include <string>

#include "Dialog.h"

class CSaveListsDlg : public CDialog {
    Q_OBJECT

  public:
    explicit CSaveListsDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnSave();
    void OnCancelButton();

    enum class ListMode { None, TaskList, ActivityLog };
    ListMode m_mode = ListMode::None;
    bool m_bSaved = false;
    std::string m_strActivityPath;
    std::string m_strTaskListPath;
};

// The paths each opening offers: Tasklist.txt and ActList.txt in the user's home directory.
std::string DefaultTaskListPath();
std::string DefaultActivityPath();
