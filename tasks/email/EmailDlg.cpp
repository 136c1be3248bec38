// The "Email" dialog: server, sender, recipients and attachments, their checks, their stored
// columns, and email.txt for the MMail helper.
#include "EmailDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "DataExchange.h"
#include "FormChecks.h"
#include "Help.h"
#include "HelpContexts.h"
#include "HelperParams.h"
#include "InternetTaskSupport.h"
#include "ResourceIds.h"
#include "StoredColumns.h"

namespace {

constexpr int kSubjectMaxChars = 60;
// The colon is part of the text: OnAddRecipient puts the address straight behind it, and
// CheckRequiredFields looks for the prefix "TO:". The first entry is the one preselected.
const char* const kKinds[] = {"TO:", "CC:", "BCC:"};

// A stored list text into the list: cut at its last comma again and again. The piece after the
// last comma goes, each piece before it is appended, so the list shows the entries in reverse
// order; a text without a comma gives an empty list.
void FillFromStoredText(QListWidget* list, std::string text) {
    // Example: "TO:a,CC:b," loses its final comma, then the loop adds "CC:b" and cuts the text to
    // "TO:a", which is added after the loop.
    std::size_t comma = text.rfind(',');
    if (comma == std::string::npos) return;
    text.erase(comma);
    while ((comma = text.rfind(',')) != std::string::npos) {
        list->addItem(QString::fromStdString(text.substr(comma + 1)));
        text.erase(comma);
    }
    // No comma is left here, so the rest is the first stored entry. The loop alone would lose it.
    list->addItem(QString::fromStdString(text));
}

// Every entry in list order, each followed by ",".
std::string StoredTextOf(const QListWidget* list) {
    std::string text;
    // A null list gives an empty text, which FillFromStoredText turns back into an empty list.
    for (int i = 0; list && i < list->count(); ++i)
        text += list->item(i)->text().toStdString() + ",";
    return text;
}

void RemoveSelected(QListWidget* list) {
    if (!list) return;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    // takeItem removes the entry from the list without freeing it and hands it to the caller,
    // hence the delete. With nothing selected, nothing happens.
    if (!selected.isEmpty()) delete list->takeItem(list->row(selected.first()));
}

}  // namespace

CEmailDlg::CEmailDlg(QWidget* parent) : CTaskDialog(IDD_EMAIL, parent) {
    OnCommand(IDC_EMAIL_ADD_RECIPIENT, [this] { OnAddRecipient(); });
    OnCommand(IDC_EMAIL_REMOVE_RECIPIENT, [this] { OnRemoveRecipient(); });
    OnCommand(IDC_EMAIL_ADD_ATTACHMENT, [this] { OnAddAttachment(); });
    OnCommand(IDC_EMAIL_REMOVE_ATTACHMENT, [this] { OnRemoveAttachment(); });
    OnCommand(IDC_EMAIL_BROWSE, [this] { OnBrowse(); });
    OnCommand(IDC_EMAIL_SCHEDULE, [this] { OnSchedule(); });
    OnCommand(IDC_EMAIL_TEST, [this] { OnTest(kHelperStartedResult); });
    OnCommand(IDC_EMAIL_HELP, [this] { OnHelp(); });
    OnCommand(IDC_EMAIL_CANCEL, [this] { EndDialog(IDCANCEL); });
}

bool CEmailDlg::OnInitDialog() {
    // Has to come first: the list pointers start as null, are bound by DoDataExchange, and are
    // used below without a check.
    CTaskDialog::OnInitDialog();
    m_strResult.clear();
    // Emptied in both modes, since FillFromStoredText appends and would otherwise add to entries
    // already shown.
    m_lstRecipients->clear();
    m_lstAttachments->clear();
    if (!m_bEditMode) {
        // The server keeps what the creation flow preset: the remembered mail server.
        m_strTitle.clear();
        m_strRecipient.clear();
        m_strAttachment.clear();
        m_strFrom.clear();
        m_strSubject.clear();
        m_strMessage.clear();
        m_strPort = "25";
    } else {
        // The lists are not part of the text exchange, so they are filled here. The plain fields
        // reach the form through UpdateData below.
        FillFromStoredText(m_lstRecipients, m_strRecipients);
        FillFromStoredText(m_lstAttachments, m_strAttachments);
    }
    // Cleared before filling so that the kinds do not appear twice when the dialog is initialised
    // again.
    m_lstKind->clear();
    for (const char* kind : kKinds) m_lstKind->addItem(kind);
    m_lstKind->setCurrentIndex(0);
    LimitTitleTyping(GetDlgItemAs<QLineEdit>(IDC_EMAIL_TITLE));
    LimitTyping(GetDlgItemAs<QLineEdit>(IDC_EMAIL_SUBJECT), kSubjectMaxChars);
    UpdateData(false);
    return true;
}

void CEmailDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Control(dx, IDC_EMAIL_KIND, m_lstKind);
    DDX_Control(dx, IDC_EMAIL_RECIPIENTS, m_lstRecipients);
    DDX_Control(dx, IDC_EMAIL_ATTACHMENTS, m_lstAttachments);
    DDX_Text(dx, IDC_EMAIL_ATTACHMENT, m_strAttachment);
    DDX_Text(dx, IDC_EMAIL_FROM, m_strFrom);
    // The field shows line breaks as such; the member holds them as CR LF.
    std::string message = dx.m_bSaveAndValidate ? std::string() : FieldText(m_strMessage);
    // The exchange works on a local copy, so filling the form never alters m_strMessage.
    DDX_Text(dx, IDC_EMAIL_MESSAGE, message);
    // Taken over only when reading and no exchange has failed so far; otherwise the member keeps
    // its earlier text.
    if (dx.m_bSaveAndValidate && !dx.Failed()) m_strMessage = MemberText(message);
    DDX_Text(dx, IDC_EMAIL_PORT, m_strPort);
    DDX_Text(dx, IDC_EMAIL_RECIPIENT, m_strRecipient);
    // The field can show a prompt in place of a server, so CheckRequiredFields and RunTask pass
    // the member through WithoutPrompt before using it.
    DDX_TextOrPrompt(dx, IDC_EMAIL_SERVER, m_strServer);
    DDX_Text(dx, IDC_EMAIL_SUBJECT, m_strSubject);
    // Each length check directly follows the exchange of its own field, so that it tests the value
    // just read and a failure belongs to that field.
    DDV_MaxChars(dx, m_strSubject, kSubjectMaxChars);
    DDX_Text(dx, IDC_EMAIL_TITLE, m_strTitle);
    DDV_MaxChars(dx, m_strTitle, kTitleMaxChars);
}

void CEmailDlg::OnAddRecipient() {
    // Reads the whole form first. If that fails, nothing is added and the typed text stays.
    if (!UpdateData(true)) return;
    // An empty entry still adds the bare kind.
    const std::string kindText = m_lstKind->currentText().toStdString();
    // Kind and address are joined without a space: "CC:" and "a@b" give "CC:a@b".
    m_lstRecipients->addItem(QString::fromStdString(kindText + m_strRecipient));
    m_strRecipient.clear();
    UpdateData(false);
}

void CEmailDlg::OnRemoveRecipient() { RemoveSelected(m_lstRecipients); }

void CEmailDlg::OnAddAttachment() {
    if (!UpdateData(true)) return;
    // An empty text means the attachment is acceptable. On a refusal the entry is neither added
    // nor cleared, so the user can correct it.
    if (const std::string problem = AttachmentProblem(m_strAttachment); !problem.empty()) {
        RefuseField(*this, IDC_EMAIL_ATTACHMENT, problem);
        return;
    }
    m_lstAttachments->addItem(QString::fromStdString(m_strAttachment));
    m_strAttachment.clear();
    UpdateData(false);
}

void CEmailDlg::OnRemoveAttachment() { RemoveSelected(m_lstAttachments); }

void CEmailDlg::OnBrowse() {
    if (const std::optional<BrowsedFile> file = BrowseFromForm(kAllFilesFilter)) {
        // Fills just the entry field; the file joins the list when the user presses Add.
        m_strAttachment = file->path;
        UpdateData(false);
    }
}

void CEmailDlg::OnHelp() { OpenHelp(kHelpEmail); }

void CEmailDlg::StoreChoices() {
    // The list widgets are the source while the form is open. The stored texts are rebuilt from
    // them in full, so removed entries disappear from the task too.
    m_strRecipients = StoredTextOf(m_lstRecipients);
    m_strAttachments = StoredTextOf(m_lstAttachments);
}

// Stops at the first problem, in the order server, sender, recipient. The recipients are read from
// the list itself, so an address typed but not yet added does not count.
bool CEmailDlg::CheckRequiredFields() {
    if (IsBlank(WithoutPrompt(m_strServer)))
        return RefuseField(*this, IDC_EMAIL_SERVER, "Please enter the mail server in \"Server:\".");
    if (IsBlank(m_strFrom))
        return RefuseField(*this, IDC_EMAIL_FROM,
                           "Please enter the sender's e-mail address in \"From:\".");
    // A recipient of the kind "TO:" with an address: the mail's To header.
    bool to = false;
    for (int i = 0; m_lstRecipients && i < m_lstRecipients->count(); ++i) {
        const QString entry = m_lstRecipients->item(i)->text();
        // mid(3) drops "TO:". "TO:a@b" counts, while "TO:  " and "CC:a@b" do not. One match is
        // enough, and later entries cannot undo it.
        to = to || (entry.startsWith("TO:") && !entry.mid(3).trimmed().isEmpty());
    }
    if (!to)
        return RefuseField(*this, IDC_EMAIL_RECIPIENT,
                           "Please add a recipient of the kind \"TO:\" to the recipients list.");
    return true;
}

void CEmailDlg::RunTask() {
    // The base directory comes first because the helper's path, parameter file and arguments are
    // prepared from it.
    m_strBaseDir = BaseDirOf(m_strWorkDir);
    InternetHelperRun run = PrepareHelperRun(m_strBaseDir, "MMail", "email.txt");
    run.taskTitle = StoredText(m_strTitle);
    m_strHelperPath = run.helperPath;
    m_strParamFile = run.paramFile;
    m_strHelperArgs = run.helperArgs;
    // The values are matched by position, so their order must stay server, port, subject, sender,
    // recipients, attachments, message. Removing the prompt keeps it from reaching the helper as a
    // server name.
    m_strRunResult = StartHelper(run,
                                 helper::EmailParamLines({
                                     WithoutPrompt(StoredText(m_strServer)),
                                     StoredText(m_strPort),
                                     StoredText(m_strSubject),
                                     StoredText(m_strFrom),
                                     StoredText(m_strRecipients),
                                     StoredText(m_strAttachments),
                                     StoredText(m_strMessage),
                                 }),
                                 HelperReportSlot());
}

// The task's stored columns: the title, then the parameters.
const StoredColumn<CEmailDlg> kEmailDlgColumns[] = {
    {TaskTitle, &CEmailDlg::m_strTitle, StoredForm::Verbatim},
    {Param1, &CEmailDlg::m_strServer},
    {Param2, &CEmailDlg::m_strPort},
    {Param3, &CEmailDlg::m_strSubject},
    {Param4, &CEmailDlg::m_strFrom},
    {Param5, &CEmailDlg::m_strRecipients},
    {Param6, &CEmailDlg::m_strAttachments},
    {Param7, &CEmailDlg::m_strMessage},
};

void CEmailDlg::WriteTaskColumns(TaskRow& row) const {
    WriteStoredColumns<CEmailDlg>(*this, kTypeEmail, kEmailDlgColumns, row);
}

// Fills the members and leaves the list widgets alone; OnInitDialog builds the lists from the
// stored texts in edit mode.
void CEmailDlg::LoadTaskColumns(const TaskRow& row) {
    LoadStoredColumns<CEmailDlg>(*this, kEmailDlgColumns, row);
}
