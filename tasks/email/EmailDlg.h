// The "Email" task: one message through an SMTP server, from a sender to recipients marked
// "TO:", "CC:" or "BCC:", with attachment files. The "MMail" helper sends it from email.txt.
#pragma once

#include <string>

#include "TaskDialog.h"

// The help topic of the dialog's Help button.
inline constexpr unsigned kHelpEmail = 11;

class QComboBox;
class QListWidget;

class CEmailDlg : public CTaskDialog {
    Q_OBJECT

  public:
    explicit CEmailDlg(QWidget* parent = nullptr);

    // Stored forms: every list entry followed by ",", rebuilt by Schedule and Test.
    std::string m_strRecipients;
    std::string m_strAttachments;
    // Built by RunTask.
    std::string m_strHelperPath;
    std::string m_strParamFile;
    std::string m_strHelperArgs;
    std::string m_strBaseDir;

    QComboBox* m_lstKind = nullptr;  // a drop-down list: the kind it shows is the one Add uses
    QListWidget* m_lstRecipients = nullptr;
    QListWidget* m_lstAttachments = nullptr;

    std::string m_strAttachment;  // attachment entry field
    std::string m_strFrom;
    std::string m_strMessage;  // line breaks held as CR LF
    std::string m_strPort;
    std::string m_strRecipient;  // recipient entry field
    std::string m_strServer;
    std::string m_strSubject;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

    void OnAddRecipient();
    void OnRemoveRecipient();
    void OnAddAttachment();
    void OnRemoveAttachment();
    void OnBrowse();
    void OnHelp();

    void RunTask() override;
    void WriteTaskColumns(TaskRow& row) const override;
    void LoadTaskColumns(const TaskRow& row) override;
    std::string* RememberedValue() override { return &m_strServer; }

  private:
    void StoreChoices() override;
    bool CheckRequiredFields() override;
};
