#include "ArchiveDialogSupport.h"

#include "ArchiveRun.h"
#include "Help.h"
#include "ResourceIds.h"

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

CArchiveDlg::CArchiveDlg(int templateId, std::span<const int> operationRadios, unsigned helpContext,
                         QWidget* parent)
    : CTaskDialog(templateId, parent), m_helpContext(helpContext) {
    for (int operation = 0; operation < int(operationRadios.size()); ++operation)
        OnCommand(operationRadios[operation], [this, operation] { OnOperation(operation); });
    OnCommand(IDC_ARCHIVE_BROWSE_SOURCE, [this] { OnBrowseSource(); });
    OnCommand(IDC_ARCHIVE_BROWSE_TARGET, [this] { OnBrowseTarget(); });
    OnCommand(IDC_ARCHIVE_SCHEDULE, [this] { OnSchedule(); });
    OnCommand(IDC_ARCHIVE_TEST, [this] { OnTest(kArchiveSuccess); });
    OnCommand(IDC_ARCHIVE_HELP, [this] { OnHelp(); });
    OnCommand(IDC_ARCHIVE_CANCEL, [this] { EndDialog(IDCANCEL); });
}

void CArchiveDlg::OnHelp() { OpenHelp(m_helpContext); }
