// The "Basic Archive" dialog: its one file operation on a source and a target, their checks, stored
// columns and run.
#include "BasicArchiveDlg.h"

#include <QLineEdit>

#include "ArchiveDialogSupport.h"
#include "ArchiveRun.h"
#include "DataExchange.h"
#include "HelpContexts.h"
#include "ResourceIds.h"
#include "StoredColumns.h"

namespace {

// The radio buttons of the operations, in the order of their numbers.
const int kOperationRadios[] = {IDC_ARCHIVE_COPY, IDC_ARCHIVE_CREATE_FILE, IDC_ARCHIVE_DELETE,
                                IDC_ARCHIVE_MOVE, IDC_ARCHIVE_RENAME,      IDC_ARCHIVE_CREATE_DIR};
// Each value is the index of its radio in kOperationRadios and also the number stored as text in
// Param1, so "3" is a move. Reordering either list would change what tasks already stored do.
enum Operation { kCopy = 0, kCreateFile, kDelete, kMove, kRename, kCreateDir };

}  // namespace

CBasicArchiveDlg::CBasicArchiveDlg(QWidget* parent)
    : CArchiveDlg(IDD_BASIC_ARCHIVE, kOperationRadios, kHelpBasicArchive, parent) {}

bool CBasicArchiveDlg::OnInitDialog() {
    CArchiveDlg::OnInitDialog();
    m_strResult.clear();
    if (!m_bEditMode) {
        // Title, source and target keep what the dialog last held.
        m_nOperation = kCopy;
        m_bNoOverwrite = 1;
    } else {
        // A loaded row fills just the stored texts. The numbers the form exchanges are derived
        // from them here, so "4" selects the rename radio.
        m_nOperation = DecimalValue(m_strOperation);
        m_bNoOverwrite = DecimalValue(m_strNoOverwrite);
    }
    // The number is passed in, so the fields can be enabled or greyed before the radios show the
    // choice.
    EnableForOperation(m_nOperation);
    LimitTitleTyping(GetDlgItemAs<QLineEdit>(IDC_ARCHIVE_TITLE));
    // Comes after the members are set, because it copies them into the controls through
    // DoDataExchange.
    UpdateData(false);
    return true;
}

void CBasicArchiveDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_ARCHIVE_TITLE, m_strTitle);
    DDV_MaxChars(dx, m_strTitle, kArchiveTitleMaxChars);
    DDX_Text(dx, IDC_ARCHIVE_SOURCE, m_strSource);
    DDX_Text(dx, IDC_ARCHIVE_TARGET, m_strTarget);
    // Names the first radio of the group; the member holds the position within it, 0 for copy up
    // to 5 for create directory.
    DDX_Radio(dx, IDC_ARCHIVE_COPY, m_nOperation);
    DDX_Check(dx, IDC_ARCHIVE_NO_OVERWRITE, m_bNoOverwrite);
}

void CBasicArchiveDlg::EnableForOperation(int operation) {
    // Create, delete and create directory work on the source alone. For a move (3) the target is
    // enabled and the box greyed. Greying changes no value: StoreChoices still stores the box's
    // number whatever the operation.
    const bool usesTarget = operation == kCopy || operation == kMove || operation == kRename;
    if (QWidget* target = GetDlgItem(IDC_ARCHIVE_TARGET)) target->setEnabled(usesTarget);
    if (QWidget* box = GetDlgItem(IDC_ARCHIVE_NO_OVERWRITE)) box->setEnabled(operation == kCopy);
}

void CBasicArchiveDlg::OnBrowseSource() {
    // When no file comes back, the member and the form are left as they are.
    if (const std::optional<BrowsedFile> file = BrowseFromForm()) {
        m_strSource = file->path;
        UpdateData(false);
    }
}

void CBasicArchiveDlg::OnBrowseTarget() {
    if (const std::optional<BrowsedFile> file = BrowseFromForm()) {
        m_strTarget = file->path;
        UpdateData(false);
    }
}

void CBasicArchiveDlg::StoreChoices() {
    // Anything but 1 is stored as "0".
    m_strNoOverwrite = m_bNoOverwrite == 1 ? "1" : "0";
    m_strOperation = std::to_string(m_nOperation);
}

void CBasicArchiveDlg::RunTask() {
    // Reads the stored texts, not m_nOperation or m_bNoOverwrite. StoreChoices must therefore have
    // run after a change in the form, while a row read by LoadTaskColumns can run as it is.
    m_strRunResult = RunBasicArchive({m_strOperation, m_strSource, m_strTarget, m_strNoOverwrite},
                                     &m_strRunReason);
}

// The task's stored columns: the title, then the parameters.
const StoredColumn<CBasicArchiveDlg> kBasicArchiveDlgColumns[] = {
    {TaskTitle, &CBasicArchiveDlg::m_strTitle, StoredForm::Verbatim},
    {Param1, &CBasicArchiveDlg::m_strOperation},
    {Param2, &CBasicArchiveDlg::m_strSource},
    {Param3, &CBasicArchiveDlg::m_strTarget},
    {Param4, &CBasicArchiveDlg::m_strNoOverwrite},
};

void CBasicArchiveDlg::WriteTaskColumns(TaskRow& row) const {
    WriteStoredColumns<CBasicArchiveDlg>(*this, kTypeBasicArchive, kBasicArchiveDlgColumns, row);
}

// Uses the same column table as WriteTaskColumns, so a field added there is both written and read.
// The numbers are not loaded; OnInitDialog derives them.
void CBasicArchiveDlg::LoadTaskColumns(const TaskRow& row) {
    LoadStoredColumns<CBasicArchiveDlg>(*this, kBasicArchiveDlgColumns, row);
}
