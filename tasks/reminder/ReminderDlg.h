// The "Message" task: the Message helper shows the reminder in a window of its own. The helper
// gets the message on its command line.
#pragma once

#include <string>

#include "TaskDialog.h"

class CReminderDlg : public CTaskDialog {
    Q_OBJECT

  public:
    explicit CReminderDlg(QWidget* parent = nullptr);

    std::string m_strHelperPath;  // built by RunTask
    std::string m_strHelperArgs;  // built by RunTask
    std::string m_strBaseDir;     // derived from m_strWorkDir by RunTask
    std::string m_strMessage;     // at most kReminderMaxChars characters

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

    void RunTask() override;
    void WriteTaskColumns(TaskRow& row) const override;
    void LoadTaskColumns(const TaskRow& row) override;
};

inline constexpr int kReminderMaxChars = 400;
inline constexpr const char* kEmptyReminderText = "This is a Message Reminder";
