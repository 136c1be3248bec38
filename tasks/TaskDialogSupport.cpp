#include "TaskDialogSupport.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "Afx.h"
#include "FileDialog.h"

std::optional<BrowsedFile> BrowseForFile(QWidget* parent, const std::string& filter) {
    CFileDialog dialog(true, ".Exe", {}, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, parent);
    dialog.m_title = "File Name";
    if (dialog.DoModal() != IDOK) return std::nullopt;
    return BrowsedFile{dialog.GetPathName(), dialog.GetFileName()};
}

void LimitTitleTyping(QLineEdit* title) {
    if (!title) return;
    title->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\s\\S]{0,%1}").arg(kTitleMaxChars)), title));
}
