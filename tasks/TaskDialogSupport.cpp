#include "TaskDialogSupport.h"

#include <QLineEdit>

#include "Afx.h"
#include "FileDialog.h"
#include "SingleLineValidator.h"

std::optional<BrowsedFile> BrowseForFile(QWidget* parent, const std::string& filter) {
    CFileDialog dialog(true, ".Exe", {}, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, parent);
    dialog.m_title = "File Name";
    if (dialog.DoModal() != IDOK) return std::nullopt;
    return BrowsedFile{dialog.GetPathName(), dialog.GetFileName()};
}

void LimitTyping(QLineEdit* field, int maxChars) {
    if (!field) return;
    field->setValidator(new SingleLineValidator(QStringLiteral("[\\s\\S]{0,%1}").arg(maxChars), field));
}

void LimitTitleTyping(QLineEdit* title) { LimitTyping(title, kTitleMaxChars); }
