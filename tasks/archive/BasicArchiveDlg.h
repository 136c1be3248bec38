// The "Basic Archive" task: one file operation (copy, create, delete, move, rename a file, or
// create a directory) on a source and a target.
#pragma once

#include <string>

#include "ArchiveDialogSupport.h"

// The help topic of the dialog's Help button.
inline constexpr unsigned kHelpBasicArchive = 17;

class CBasicArchiveDlg : public CArchiveDlg {
    Q_OBJECT

  public:
    explicit CBasicArchiveDlg(QWidget* parent = nullptr);

    // Operations: 0 copy, 1 create, 2 delete, 3 move, 4 rename, 5 create directory.
    std::string m_strNoOverwrite;  // stored form: "1" or "0"
    int m_bNoOverwrite = 0;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

    void RunTask() override;
    void WriteTaskColumns(TaskRow& row) const override;
    void LoadTaskColumns(const TaskRow& row) override;

    void OnBrowseSource() override;
    void OnBrowseTarget() override;

  private:
    // Target field and no-overwrite box as the operation uses them.
    void EnableForOperation(int operation) override;
    // The numbers of the form into their stored texts.
    void StoreChoices() override;
};
