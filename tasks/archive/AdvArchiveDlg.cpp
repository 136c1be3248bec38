// The "Adv Archive" dialog: its operation and dated-name choices, their checks, their stored
// columns, and the run.
#include "AdvArchiveDlg.h"

#include <QLineEdit>

#include "ArchiveDialogSupport.h"
#include "ArchiveRun.h"
#include "DataExchange.h"
#include "HelpContexts.h"
#include "PathRules.h"
#include "ResourceIds.h"
#include "StoredColumns.h"

namespace {

// The radio buttons of the operations, in the order of their numbers.
const int kOperationRadios[] = {IDC_ARCHIVE_CREATE_DIR, IDC_ARCHIVE_COPY, IDC_ARCHIVE_MOVE};
// These values are also the positions in kOperationRadios, the stored operation texts and the
// cases of RunAdvArchive. They must change together, or a saved copy would run as something else.
enum Operation { kCreateDir = 0, kCopy, kMove };

}  // namespace

// The base class ties each radio to its index in the array, so a click on Copy Files calls
// EnableForOperation with 1.
CAdvArchiveDlg::CAdvArchiveDlg(QWidget* parent)
    : CArchiveDlg(IDD_ADV_ARCHIVE, kOperationRadios, kHelpAdvArchive, parent) {}

bool CAdvArchiveDlg::OnInitDialog() {
    CArchiveDlg::OnInitDialog();
    m_strResult.clear();
    if (!m_bEditMode) {
        // Title, source and target keep what the dialog last held.
        m_nOperation = kCreateDir;
        m_nNameBasis = 0;
        m_nSubdirBasis = 0;
        m_bSubdir = 0;
    } else {
        // A stored "1" becomes kCopy, which enables both the target field and the subdirectory
        // box.
        m_nOperation = DecimalValue(m_strOperation);
        m_nNameBasis = DecimalValue(m_strNameBasis);
        m_bSubdir = DecimalValue(m_strSubdirOn);
        m_nSubdirBasis = DecimalValue(m_strSubdirBasis);
    }
    // Sets the controls for the starting operation, since no radio has been clicked yet.
    EnableForOperation(m_nOperation);
    LimitTitleTyping(GetDlgItemAs<QLineEdit>(IDC_ARCHIVE_TITLE));
    UpdateData(false);
    return true;
}

void CAdvArchiveDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_ARCHIVE_TITLE, m_strTitle);
    DDV_MaxChars(dx, m_strTitle, kArchiveTitleMaxChars);
    DDX_Text(dx, IDC_ARCHIVE_SOURCE, m_strSource);
    DDX_Text(dx, IDC_ARCHIVE_TARGET, m_strTarget);
    DDX_Radio(dx, IDC_ARCHIVE_NAME_MONTH, m_nNameBasis);
    DDX_Radio(dx, IDC_ARCHIVE_CREATE_DIR, m_nOperation);
    DDX_Check(dx, IDC_ARCHIVE_SUBDIR, m_bSubdir);
    DDX_Radio(dx, IDC_ARCHIVE_SUBDIR_MONTH, m_nSubdirBasis);
}

void CAdvArchiveDlg::EnableForOperation(int operation) {
    // Creating a directory uses the source as the parent and needs no target.
    if (QWidget* target = GetDlgItem(IDC_ARCHIVE_TARGET))
        target->setEnabled(operation == kCopy || operation == kMove);
    if (QWidget* box = GetDlgItem(IDC_ARCHIVE_SUBDIR)) box->setEnabled(operation == kCopy);
}

// BrowseFromForm reads the form first, so m_nOperation is the current choice and typed text
// survives the refresh. On cancel nothing changes. Choosing /home/kim/photo.txt gives /home/kim
// for Create Directory and the full path otherwise.
void CAdvArchiveDlg::OnBrowseSource() {
    if (const std::optional<BrowsedFile> file = BrowseFromForm()) {
        // A directory is chosen through any file inside it.
        m_strSource = m_nOperation == kCreateDir ? platform::DirectoryOf(file->path) : file->path;
        UpdateData(false);
    }
}

void CAdvArchiveDlg::OnBrowseTarget() {
    if (const std::optional<BrowsedFile> file = BrowseFromForm()) {
        // The target is kept as a directory because the run appends a slash, the dated name and
        // the extension to it.
        m_strTarget = platform::DirectoryOf(file->path);
        UpdateData(false);
    }
}

void CAdvArchiveDlg::StoreChoices() {
    // A move never goes into a subdirectory, whatever the box shows.
    const int subdir = m_nOperation == kMove ? 0 : m_bSubdir;
    m_strOperation = std::to_string(m_nOperation);
    m_strNameBasis = std::to_string(m_nNameBasis);
    // Only the stored text is forced to "0" for a move; m_bSubdir keeps the user's tick.
    m_strSubdirOn = std::to_string(subdir);
    m_strSubdirBasis = std::to_string(m_nSubdirBasis);
}

void CAdvArchiveDlg::RunTask() {
    // The six texts must stay in the field order of AdvArchiveParams; all are strings, so the
    // compiler would not notice a swap. Copying /home/kim/photo.txt to /home/kim/old by date on 19
    // March 1999 gives /home/kim/old/Mar19-99.txt, or /home/kim/old/Mar99/Mar19-99.txt with a
    // monthly subdirectory.
    m_strRunResult = RunAdvArchive(
        {m_strOperation, m_strSource, m_strTarget, m_strNameBasis, m_strSubdirOn, m_strSubdirBasis},
        m_now(), &m_strRunReason);
}

// The task's stored columns: the title, then the parameters.
const StoredColumn<CAdvArchiveDlg> kAdvArchiveDlgColumns[] = {
    {TaskTitle, &CAdvArchiveDlg::m_strTitle, StoredForm::Verbatim},
    {Param1, &CAdvArchiveDlg::m_strOperation},
    {Param2, &CAdvArchiveDlg::m_strSource},
    {Param3, &CAdvArchiveDlg::m_strTarget},
    {Param4, &CAdvArchiveDlg::m_strNameBasis},
    {Param5, &CAdvArchiveDlg::m_strSubdirOn},
    {Param6, &CAdvArchiveDlg::m_strSubdirBasis},
};

void CAdvArchiveDlg::WriteTaskColumns(TaskRow& row) const {
    WriteStoredColumns<CAdvArchiveDlg>(*this, kTypeAdvArchive, kAdvArchiveDlgColumns, row);
}

// Fills the texts only, which is enough for RunTask; the radio numbers follow when OnInitDialog
// runs in edit mode.
void CAdvArchiveDlg::LoadTaskColumns(const TaskRow& row) {
    LoadStoredColumns<CAdvArchiveDlg>(*this, kAdvArchiveDlgColumns, row);
}
