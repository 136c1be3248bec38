// The "Executable" task: starts a program, or opens a file with the desktop's application for
// it. A path ending in "exe" or "com" is started directly; any other path goes to the Program
// helper through ProgramData.txt.
#pragma once

#include <string>

#include "TaskDialog.h"

// The help topic of the dialog's Help button.
inline constexpr unsigned kHelpProgram = 9;

class CProgramDlg : public CTaskDialog {
    Q_OBJECT

  public:
    explicit CProgramDlg(QWidget* parent = nullptr);

    std::string m_strHelperPath;  // runtime path, built by RunTask
    std::string m_strParamFile;   // ProgramData.txt, built by RunTask
    std::string m_strHelperArgs;  // the helper's argument string, built by RunTask
    std::string m_strBaseDir;     // derived from m_strWorkDir by RunTask
    std::string m_strCmdLineOn;   // stored state of the command-line box: "true" or "false"
    std::string m_strPath;        // program or file
    int m_bCmdLine = 0;           // the command-line box
    std::string m_strCmdLine;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

    void RunTask() override;
    void WriteTaskColumns(TaskRow& row) const override;
    void LoadTaskColumns(const TaskRow& row) override;

    void OnCmdLineBox();
    void OnBrowse();

  private:
    void StoreChoices() override;
    void EnableCmdLine(bool enabled);
};

// True for a path that is started directly: its last three characters, in lower case, are
// "exe" or "com" (no dot needed; a shorter path is compared whole).
bool StartsDirectly(const std::string& path);
