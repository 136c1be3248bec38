// The "Adv Archive" task: creates a directory, or copies or moves a file into a target
// directory, under a name made from the current month, date or time; optionally inside a dated
// subdirectory.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "TaskDialog.h"

class CAdvArchiveDlg : public CTaskDialog {
    Q_OBJECT

public:
    explicit CAdvArchiveDlg(QWidget* parent = nullptr);

    // Stored forms, written by Schedule and Test from the form and read by RunTask.
    std::string m_strNameBasis;    // "0" month, "1" date, "2" time
    std::string m_strOperation;    // "0" create directory, "1" copy, "2" move/rename
    std::string m_strSubdirBasis;  // "0" month, "1" date
    std::string m_strSubdirOn;     // "1" or "0"
    std::string m_strSource;       // parent file or directory
    std::string m_strTarget;       // directory for the target file
    int m_nNameBasis = -1;
    int m_nOperation = -1;
    int m_bSubdir = 0;
    int m_nSubdirBasis = -1;

    // The current time, read once per run for the dated names; tests replace it.
    std::function<std::time_t()> m_now = [] { return std::time(nullptr); };

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

    void RunTask() override;
    void WriteTaskColumns(TaskRow& row) const override;
    void LoadTaskColumns(const TaskRow& row) override;

    void OnOperation(int operation);
    void OnBrowseSource();
    void OnBrowseTarget();
    void OnHelp();

private:
    // Target field and subdirectory box as the operation uses them.
    void EnableForOperation(int operation);
    // The numbers of the form into their stored texts.
    void StoreChoices() override;
};
