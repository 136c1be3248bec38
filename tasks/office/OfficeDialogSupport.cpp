// The office dialogs' shared pattern: the program and document fields, the option group and macro,
// the argument string, and the run.
#include "OfficeDialogSupport.h"

#include <QLineEdit>

#include "CommandLine.h"
#include "DataExchange.h"
#include "DdeMacro.h"
#include "DialogTemplate.h"
#include "Help.h"
#include "OfficeLaunch.h"
#include "ResourceIds.h"

namespace {

constexpr int kRunMacro = 1;

}  // namespace

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

COfficeDlg::COfficeDlg(const OfficeDialogShape& shape, QWidget* parent)
    : CTaskDialog(shape.templateId, parent), m_shape(shape) {
    // The template's radios are the options, in their order.
    int option = 0;
    for (const ControlTemplate& control : Template().controls) {
        if (control.kind != ControlKind::RadioButton) continue;
        OnCommand(control.id, [this, option] { OnOption(option); });
        ++option;
    }
    OnCommand(IDC_OFFICE_BROWSE_PROGRAM, [this] { OnBrowseProgram(); });
    OnCommand(IDC_OFFICE_BROWSE_DOCUMENT, [this] { OnBrowseDocument(); });
    OnCommand(shape.scheduleId, [this] { OnSchedule(); });
    OnCommand(shape.testId, [this] { OnTest(kLaunched); });
    OnCommand(shape.cancelId, [this] {
        m_strResult.clear();
        EndDialog(IDCANCEL);
    });
    if (shape.helpId) OnCommand(shape.helpId, [this] { OnHelp(); });
}

bool COfficeDlg::OnInitDialog() {
    CTaskDialog::OnInitDialog();
    m_strResult.clear();
    if (m_shape.opensOnNone) {
        m_nOption = 0;
    } else if (!m_bEditMode) {
        // The program path keeps what the caller gave.
        m_nOption = 0;
        m_strTitle.clear();
        m_strDocPath.clear();
        if (m_shape.clearsMacroOnNew) m_strMacro.clear();
    } else {
        m_nOption = DecimalValue(m_strOption);
    }
    EnableMacro(m_nOption == kRunMacro);
    LimitTitleTyping(GetDlgItemAs<QLineEdit>(m_shape.titleId));
    UpdateData(false);
    return true;
}

void COfficeDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, m_shape.titleId, m_strTitle);
    DDV_MaxChars(dx, m_strTitle, kTitleMaxChars);
    DDX_Text(dx, m_shape.programId, m_strAppPath);
    DDX_Text(dx, IDC_OFFICE_DOCUMENT, m_strDocPath);
    if (m_shape.hasMacro) DDX_Text(dx, IDC_OFFICE_MACRO, m_strMacro);
    DDX_Radio(dx, IDC_OFFICE_NONE, m_nOption);
}

void COfficeDlg::OnOption(int option) { EnableMacro(option == kRunMacro); }

void COfficeDlg::EnableMacro(bool enable) {
    if (!m_shape.hasMacro) return;
    if (QWidget* macro = GetDlgItem(IDC_OFFICE_MACRO)) macro->setEnabled(enable);
}

void COfficeDlg::OnBrowseProgram() {
    if (const std::optional<BrowsedFile> file = BrowseFromForm(m_shape.programFilter)) {
        m_strAppPath = file->path;
        UpdateData(false);
    }
}

void COfficeDlg::OnBrowseDocument() {
    if (const std::optional<BrowsedFile> file = BrowseFromForm(m_shape.documentFilter)) {
        m_strDocPath = file->path;
        UpdateData(false);
    }
}

void COfficeDlg::OnHelp() {
    if (m_shape.helpContext) OpenHelp(m_shape.helpContext);
}

bool COfficeDlg::QuoteDocument() {
    // Quoted so that the path stays one argument: a file whose name holds a quote (one that
    // came from elsewhere) must not add options of its own to the application's command line.
    // A path without quotes or a trailing backslash is simply put in double quotes.
    m_strArgs = m_strDocPath.empty() ? "" : platform::QuoteArgument(m_strDocPath);
    return !m_strDocPath.empty();
}

void COfficeDlg::WriteTaskColumns(TaskRow& row) const {
    row[TaskTitle] = m_strTitle;
    row[TaskType] = m_shape.type;
    for (std::size_t i = 0; i < m_shape.stored.size() && m_shape.stored[i]; ++i)
        row[Param1 + int(i)] = this->*m_shape.stored[i];
}

void COfficeDlg::LoadTaskColumns(const TaskRow& row) {
    m_strTitle = row[TaskTitle];
    for (std::size_t i = 0; i < m_shape.stored.size() && m_shape.stored[i]; ++i)
        this->*m_shape.stored[i] = StoredText(row[Param1 + int(i)]);
}

void COfficeDlg::RunTask() {
    m_strRunResult = platform::LaunchOfficeProgram(m_strAppPath, StoredText(m_strArgs));
    AfterLaunch();
}

CDdeMacroDlg::CDdeMacroDlg(const OfficeDialogShape& shape, const char* service, QWidget* parent)
    : COfficeDlg(shape, parent), m_service(service) {}

void CDdeMacroDlg::QuoteDocumentAndName() {
    if (QuoteDocument() && m_nOption == kRunMacro) m_strDocName = FileNameOf(m_strDocPath);
}

void CDdeMacroDlg::SendDdeMacro() { SendDdeMacroHere({m_service, m_strDocName, MacroCommand()}); }
