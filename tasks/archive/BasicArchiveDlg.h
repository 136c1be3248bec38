// The "Basic Archive" task: one file operation (copy, create, delete, move, rename a file, or
// create a directory) on a source and a target.
#pragma once

#include <string>

#include "TaskDialog.h"

class CBasicArchiveDlg : public CTaskDialog {
    Q_OBJECT

public:
    explicit CBasicArchiveDlg(QWidget* parent = nullptr);

    // Stored forms, written by Schedule and Test from the form and read by RunTask.
    std::string m_strNoOverwrite;  // "1" or "0"
    std::string m_strOperation;    // "0".."5"
    std::string m_strSource;
    std::string m_strTarget;
    int m_nOperation = -1;  // radio group: 0 copy, 1 create, 2 delete, 3 move, 4 rename, 5 mkdir
    int m_bNoOverwrite = 0;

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
    // Target field and no-overwrite box as the operation uses them.
    void EnableForOperation(int operation);
    // The numbers of the form into their stored texts.
    void StoreChoices() override;
};
