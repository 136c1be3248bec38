#include "ArchiveDialogSupport.h"

#include "Afx.h"
#include "ArchiveRun.h"
#include "FileDialog.h"
#include "Help.h"
#include "ResourceIds.h"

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

CArchiveDlg::CArchiveDlg(int templateId, std::span<const int> operationRadios,
                         unsigned helpContext, QWidget* parent)
    : CTaskDialog(templateId, parent), m_helpContext(helpContext)
{
    for (int operation = 0; operation < int(operationRadios.size()); ++operation)
        OnCommand(operationRadios[operation], [this, operation] { OnOperation(operation); });
    OnCommand(IDC_ARCHIVE_BROWSE_SOURCE, [this] { OnBrowseSource(); });
    OnCommand(IDC_ARCHIVE_BROWSE_TARGET, [this] { OnBrowseTarget(); });
    OnCommand(IDC_ARCHIVE_SCHEDULE, [this] { OnSchedule(); });
    OnCommand(IDC_ARCHIVE_TEST, [this] { OnTest(kArchiveSuccess); });
    OnCommand(IDC_ARCHIVE_HELP, [this] { OnHelp(); });
    OnCommand(IDC_ARCHIVE_CANCEL, [this] { EndDialog(IDCANCEL); });
}

void CArchiveDlg::OnHelp()
{
    OpenHelp(m_helpContext);
}

std::optional<BrowsedFile> CArchiveDlg::BrowseFromForm()
{
    if (!UpdateData(true))
        return std::nullopt;
    std::optional<BrowsedFile> file = BrowseArchiveFile(this);
    if (file)
        SetWindowText(file->name);
    return file;
}
