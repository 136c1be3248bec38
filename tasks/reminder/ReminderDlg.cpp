// The "Message" dialog: the reminder's title and text, their stored columns, and the Message
// helper's command line.
#include "ReminderDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextOption>

#include "CommandLine.h"
#include "DataExchange.h"
#include "HelperLauncher.h"
#include "HelperTaskSupport.h"
#include "ResourceIds.h"
#include "StoredColumns.h"

namespace {

// Enter closes the dialog as everywhere else; Ctrl+Enter in the message makes a new line.
class CtrlEnterNewLine : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || !(key->modifiers() & Qt::ControlModifier)) return false;
        if (auto* field = qobject_cast<QPlainTextEdit*>(watched)) field->insertPlainText("\n");
        return true;
    }
};

}  // namespace

CReminderDlg::CReminderDlg(QWidget* parent) : CTaskDialog(IDD_REMINDER, parent) {
    OnCommand(IDC_UTILITY_SCHEDULE, [this] { OnSchedule(); });
    OnCommand(IDC_UTILITY_TEST, [this] { OnTest("None"); });
    OnCommand(IDC_UTILITY_CANCEL, [this] { EndDialog(IDCANCEL); });
}

bool CReminderDlg::OnInitDialog() {
    CTaskDialog::OnInitDialog();
    m_strResult.clear();
    if (!m_bEditMode) {
        m_strTitle.clear();
        m_strMessage.clear();
    }
    // The controls are made afresh for every opening.
    if (auto* message = GetDlgItemAs<QPlainTextEdit>(IDC_REMINDER_MESSAGE)) {
        QTextOption centred = message->document()->defaultTextOption();
        centred.setAlignment(Qt::AlignHCenter);
        message->document()->setDefaultTextOption(centred);
        LimitTyping(message, kReminderMaxChars, GetDlgItemAs<QLabel>(IDC_REMINDER_COUNT));
        message->installEventFilter(new CtrlEnterNewLine(message));
    }
    LimitTitleTyping(GetDlgItemAs<QLineEdit>(IDC_UTILITY_TITLE));
    UpdateData(false);
    return true;
}

void CReminderDlg::DoDataExchange(CDataExchange& dx) {
    // The field shows line breaks as such; the member holds them as CR LF, and the limit counts
    // them so.
    std::string message = dx.m_bSaveAndValidate ? std::string() : FieldText(m_strMessage);
    DDX_Text(dx, IDC_REMINDER_MESSAGE, message);
    if (dx.m_bSaveAndValidate && !dx.Failed()) m_strMessage = MemberText(message);
    DDV_MaxChars(dx, m_strMessage, kReminderMaxChars);
    DDX_Text(dx, IDC_UTILITY_TITLE, m_strTitle);
    DDV_MaxChars(dx, m_strTitle, kTitleMaxChars);
}

void CReminderDlg::RunTask() {
    std::string message = StoredText(m_strMessage);
    if (message.empty()) message = kEmptyReminderText;
    const HelperRunPaths paths = HelperPathsFor(m_strWorkDir);
    m_strBaseDir = paths.baseDir;
    m_strHelperPath = paths.runtimePath;
    // Quoted so that a quote or a line break inside stays part of the one message argument.
    m_strHelperArgs = platform::HelperArgumentString(paths.classPath, "Message",
                                                     platform::QuoteArgument(message));
    m_strRunResult = platform::LaunchHelper(m_strHelperPath, m_strHelperArgs, nullptr,
                                            StoredText(m_strTitle), HelperReportSlot());
}

// The task's stored columns: the title, then the parameters.
const StoredColumn<CReminderDlg> kReminderDlgColumns[] = {
    {TaskTitle, &CReminderDlg::m_strTitle, StoredForm::Verbatim},
    {Param1, &CReminderDlg::m_strMessage},
};

void CReminderDlg::WriteTaskColumns(TaskRow& row) const {
    WriteStoredColumns<CReminderDlg>(*this, kTypeMessage, kReminderDlgColumns, row);
}

void CReminderDlg::LoadTaskColumns(const TaskRow& row) {
    LoadStoredColumns<CReminderDlg>(*this, kReminderDlgColumns, row);
}
