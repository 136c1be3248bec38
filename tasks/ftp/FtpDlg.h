// The "FTP" task: one FTP operation against one server (get, put, delete or rename a file,
// create or remove a directory). The run itself is FtpRun's.
#pragma once

#include <string>

#include "TaskDialog.h"

// The help topic of the dialog's Help button.
inline constexpr unsigned kHelpFtp = 10;

class CFtpDlg : public CTaskDialog {
    Q_OBJECT

  public:
    explicit CFtpDlg(QWidget* parent = nullptr);

    // Stored forms, written by TEST and Schedule from the form and read by RunTask.
    std::string m_strOperation;  // "0".."5": get, put, delete, rename, mkdir, rmdir
    std::string m_strTransfer;   // "0" ASCII, "1" binary
    std::string m_strPrivate;    // "true": user name and password, "false": anonymous
    // The fields of the form.
    std::string m_strServer;
    std::string m_strRemoteFile;
    std::string m_strLocalFile;  // for a rename, the new name on the server
    std::string m_strPort;
    int m_nOperation = 0;
    int m_bPrivate = 0;
    std::string m_strPassword;  // masked in the form; protected in the store, never shown
    std::string m_strUserName;
    int m_nTransfer = 0;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

    void RunTask() override;
    void WriteTaskColumns(TaskRow& row) const override;
    void LoadTaskColumns(const TaskRow& row) override;

    void OnPrivate();
    // Runs the task and shows its result, whatever it is.
    void OnTestFtp();
    void OnCancelFtp();
    void OnHelp();

  private:
    void EnableLogin(bool enable);
    void StoreChoices() override;
    bool CheckRequiredFields() override;
};
