// The archive dialogs' shared buttons and fields, the browse for any file, and a chosen file turned
// into its directory.
#include "ArchiveDialogSupport.h"

#include "ArchiveRun.h"
#include "Help.h"
#include "ResourceIds.h"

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
