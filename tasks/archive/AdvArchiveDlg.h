// The "Adv Archive" task: creates a directory, or copies or moves a file into a target
// directory, under a name made from the current month, date or time; optionally inside a dated
// subdirectory.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "ArchiveDialogSupport.h"

// The help topic of the dialog's Help button.
inline constexpr unsigned kHelpAdvArchive = 18;

class CAdvArchiveDlg : public CArchiveDlg {
    Q_OBJECT

  public:
    explicit CAdvArchiveDlg(QWidget* parent = nullptr);

    // Operations: 0 create directory, 1 copy, 2 move/rename. The source is the parent file or
    // directory, the target the directory for the target file.
    std::string m_strNameBasis;    // stored forms: "0" month, "1" date, "2" time
    std::string m_strSubdirBasis;  // "0" month, "1" date
    std::string m_strSubdirOn;     // "1" or "0"
    int m_nNameBasis = -1;
    int m_bSubdir = 0;
    int m_nSubdirBasis = -1;

    // The current time, read once per run for the dated names; tests replace it.
    std::function<std::time_t()> m_now = [] { return std::time(nullptr); };

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

    void RunTask() override;
    void WriteTaskColumns(TaskRow& row) const override;
    void LoadTaskColumns(const TaskRow& row) override;

    void OnBrowseSource() override;
    void OnBrowseTarget() override;

  private:
    // Target field and subdirectory box as the operation uses them.
    void EnableForOperation(int operation) override;
    // The numbers of the form into their stored texts.
    void StoreChoices() override;
};
