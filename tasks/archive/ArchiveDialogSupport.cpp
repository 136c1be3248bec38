#include "ArchiveDialogSupport.h"

#include "Afx.h"
#include "FileDialog.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

std::optional<BrowsedFile> BrowseArchiveFile(QWidget* parent)
{
    CFileDialog dialog(true, ".Exe", {}, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "All Files *.*|*.*||", parent);
    dialog.m_title = "File Name";
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return BrowsedFile{dialog.GetPathName(), dialog.GetFileName()};
}

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

void LimitTitleTyping(QLineEdit* title)
{
    if (!title)
        return;
    title->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\s\\S]{0,%1}").arg(kArchiveTitleMaxChars)), title));
}
