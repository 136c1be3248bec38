// What the two archive dialogs share: their buttons and fields, browsing for any file, and the
// rule that turns a chosen file into its directory (platform::DirectoryOf).
#pragma once

#include <optional>
#include <span>
#include <string>

#include "TaskDialog.h"

inline constexpr int kArchiveTitleMaxChars = kTitleMaxChars;

// The base of both archive dialogs: the operation radios, source and target, and the buttons
// Schedule, Test, Help, Cancel and the two browse buttons, which have the same ids in both.
class CArchiveDlg : public CTaskDialog {
    Q_OBJECT

  public:
    // Stored forms, written by Schedule and Test from the form and read by RunTask.
    std::string m_strOperation;
    std::string m_strSource;
    std::string m_strTarget;
    int m_nOperation = -1;  // the operation radio group; -1 until the first opening

    void OnOperation(int operation) { EnableForOperation(operation); }
    virtual void OnBrowseSource() = 0;
    virtual void OnBrowseTarget() = 0;
    void OnHelp();

  protected:
    // operationRadios: the radio ids in the order of the operation numbers.
    CArchiveDlg(int templateId, std::span<const int> operationRadios, unsigned helpContext,
                QWidget* parent);
    // Reads the form and lets the user choose any file (see CTaskDialog::BrowseFromForm).
    std::optional<BrowsedFile> BrowseFromForm() {
        return CTaskDialog::BrowseFromForm(kAllFilesFilter);
    }
    // Fields and boxes as the operation uses them.
    virtual void EnableForOperation(int operation) = 0;

  private:
    unsigned m_helpContext;
};
