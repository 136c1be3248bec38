// The "FTP" dialog: server, operation, files and login, their checks, their stored columns, Test,
// and the run through FtpRun.
#include "FtpDlg.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "DataExchange.h"
#include "FormChecks.h"
#include "FtpRun.h"
#include "Help.h"
#include "HelpContexts.h"
#include "ProgramSettings.h"
#include "ResourceIds.h"
#include "StoredColumns.h"
#include "TaskDialogSupport.h"

CFtpDlg::CFtpDlg(QWidget* parent) : CTaskDialog(IDD_FTP, parent) {
    // Made on the UI thread before any run: the library's set-up must not race a run.
    InitFtpLibrary();
    OnCommand(IDC_FTP_PRIVATE, [this] { OnPrivate(); });
    OnCommand(IDC_FTP_TEST, [this] { OnTestFtp(); });
    OnCommand(IDC_FTP_SCHEDULE, [this] { OnSchedule(); });
    OnCommand(IDC_FTP_CANCEL, [this] { OnCancelFtp(); });
    OnCommand(IDC_FTP_HELP, [this] { OnHelp(); });
}

bool CFtpDlg::OnInitDialog() {
    CTaskDialog::OnInitDialog();
    m_strResult.clear();
    if (!m_bEditMode) {
        m_strServer.clear();
        m_strRemoteFile.clear();
        m_strLocalFile.clear();
        m_strTitle.clear();
        m_strUserName.clear();
        m_strPassword.clear();
        m_strPort = "21";
        m_nOperation = 0;
        m_nTransfer = 0;
        m_bPrivate = 0;
    } else {
        m_nOperation = DecimalValue(m_strOperation);
        m_nTransfer = DecimalValue(m_strTransfer);
        m_bPrivate = m_strPrivate == "false" ? 0 : 1;
    }
    EnableLogin(m_bPrivate == 1);
    LimitTitleTyping(GetDlgItemAs<QLineEdit>(IDC_FTP_TITLE));
    UpdateData(false);
    return true;
}

void CFtpDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_FTP_SERVER, m_strServer);
    DDX_Text(dx, IDC_FTP_REMOTE_FILE, m_strRemoteFile);
    DDX_Text(dx, IDC_FTP_LOCAL_FILE, m_strLocalFile);
    DDX_Text(dx, IDC_FTP_PORT, m_strPort);
    DDX_Radio(dx, IDC_FTP_GET, m_nOperation);
    DDX_Check(dx, IDC_FTP_PRIVATE, m_bPrivate);
    DDX_Text(dx, IDC_FTP_PASSWORD, m_strPassword);
    DDX_Text(dx, IDC_FTP_USER_NAME, m_strUserName);
    DDX_Radio(dx, IDC_FTP_ASCII, m_nTransfer);
    DDX_Text(dx, IDC_FTP_TITLE, m_strTitle);
    DDV_MaxChars(dx, m_strTitle, kTitleMaxChars);
}

void CFtpDlg::EnableLogin(bool enable) {
    for (int id : {IDC_FTP_USER_NAME, IDC_FTP_PASSWORD})
        if (QWidget* field = GetDlgItem(id)) field->setEnabled(enable);
}

void CFtpDlg::OnPrivate() {
    UpdateData(true);
    const auto* box = GetDlgItemAs<QAbstractButton>(IDC_FTP_PRIVATE);
    EnableLogin(box && box->isChecked());
}

void CFtpDlg::StoreChoices() {
    m_strTransfer = m_nTransfer == 0 ? "0" : "1";
    m_strPrivate = m_bPrivate == 1 ? "true" : "false";
    m_strOperation = std::to_string(m_nOperation);
}

bool CFtpDlg::CheckRequiredFields() {
    if (IsBlank(m_strServer))
        return RefuseField(*this, IDC_FTP_SERVER,
                           "Please enter the FTP server in \"Server Name or IP address\".");
    return true;
}

void CFtpDlg::OnTestFtp() { OnTest("No Error"); }

void CFtpDlg::OnCancelFtp() {
    // Closed through the same acceptance path as Schedule, with nothing handed on.
    m_strResult.clear();
    OnOK();
}

void CFtpDlg::OnHelp() { OpenHelp(kHelpFtp); }

void CFtpDlg::RunTask() {
    // The overall limits are the user's settings, read at each run.
    FtpLimits limits;
    limits.transferSeconds = ProgramSettings::TransferLimitSeconds();
    limits.commandSeconds = ProgramSettings::CommandLimitSeconds();
    const FtpRunReport report = RunFtpTaskReporting(
        {m_strServer, m_strRemoteFile, m_strLocalFile, m_strPort, m_strOperation, m_strTransfer,
         m_strPrivate, m_strUserName, m_strPassword},
        limits);
    m_strRunResult = report.result;
    // The mode a transfer took when it was not the active one (Test shows it, a scheduled run
    // writes it to runs.log).
    m_strRunReason = report.note;
}

// The task's stored columns: the title, then the parameters.
const StoredColumn<CFtpDlg> kFtpDlgColumns[] = {
    {TaskTitle, &CFtpDlg::m_strTitle, StoredForm::Verbatim},
    {Param1, &CFtpDlg::m_strServer},
    {Param2, &CFtpDlg::m_strRemoteFile},
    {Param3, &CFtpDlg::m_strLocalFile},
    {Param4, &CFtpDlg::m_strPort},
    {Param5, &CFtpDlg::m_strOperation},
    {Param6, &CFtpDlg::m_strTransfer},
    {Param7, &CFtpDlg::m_strPrivate},
    {Param8, &CFtpDlg::m_strPassword},
    {Param9, &CFtpDlg::m_strUserName},
};

void CFtpDlg::WriteTaskColumns(TaskRow& row) const {
    WriteStoredColumns<CFtpDlg>(*this, kTypeFtp, kFtpDlgColumns, row);
}

void CFtpDlg::LoadTaskColumns(const TaskRow& row) {
    LoadStoredColumns<CFtpDlg>(*this, kFtpDlgColumns, row);
}
