// The "WWW" dialog: the URL, the local file and the proxy choice, their checks, their stored
// columns, and www.txt for the www helper.
#include "WebDownloadDlg.h"

#include "DataExchange.h"
#include "FormChecks.h"
#include "Help.h"
#include "HelpContexts.h"
#include "HelperParams.h"
#include "InternetTaskSupport.h"
#include "ResourceIds.h"
#include "StoredColumns.h"

namespace {

// The local file a new task starts with: a page in the user's home directory.
constexpr const char* kDefaultLocalFile = "~/test.html";
// The values serve both as the radio index in m_nProxy and as the digit saved in m_strProxyType,
// so renumbering them would change the meaning of tasks already stored.
enum Proxy { kNone = 0, kHttp = 1, kSocks = 2 };

}  // namespace

CWebDownloadDlg::CWebDownloadDlg(QWidget* parent) : CTaskDialog(IDD_WEB_DOWNLOAD, parent) {
    OnCommand(IDC_WEB_PROXY_NONE, [this] { OnProxyNone(); });
    OnCommand(IDC_WEB_PROXY_HTTP, [this] { OnProxyHttp(); });
    OnCommand(IDC_WEB_PROXY_SOCKS, [this] { OnProxySocks(); });
    OnCommand(IDC_WEB_SCHEDULE, [this] { OnSchedule(); });
    OnCommand(IDC_WEB_TEST, [this] { OnTest(kHelperStartedResult); });
    OnCommand(IDC_WEB_HELP, [this] { OnHelp(); });
    OnCommand(IDC_WEB_CANCEL, [this] { EndDialog(IDCANCEL); });
}

// Members are set first and UpdateData(false) then copies them to the controls, so a default set
// after that call would not show. A new task gets defaults; an edited one keeps its loaded
// columns, except that the radio choice is rebuilt from m_strProxyType.
bool CWebDownloadDlg::OnInitDialog() {
    CTaskDialog::OnInitDialog();
    m_strResult.clear();
    if (!m_bEditMode) {
        // The server keeps what the creation flow preset: the remembered proxy server.
        m_strPort.clear();
        m_strUrl = "http://";
        m_strLocalFile = kDefaultLocalFile;
        m_strTitle.clear();
        m_nProxy = kNone;
        EnableProxyFields(false);
    } else {
        const int stored = DecimalValue(m_strProxyType);
        // Only 1 and 2 select a proxy. Another stored number, such as 7, becomes None, which keeps
        // the radio index within 0 to 2.
        m_nProxy = stored == kHttp || stored == kSocks ? stored : kNone;
        if (m_nProxy == kNone) {
            m_strServer.clear();
            m_strPort.clear();
        }
        EnableProxyFields(m_nProxy != kNone);
    }
    UpdateData(false);
    return true;
}

// The same calls serve both directions: controls to members on UpdateData(true), members to
// controls on UpdateData(false). Empty fields are not refused here but in CheckRequiredFields.
void CWebDownloadDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_WEB_PORT, m_strPort);
    // The field can hold a prompt in place of an address, which is why CheckRequiredFields and
    // RunTask pass the server through WithoutPrompt.
    DDX_TextOrPrompt(dx, IDC_WEB_SERVER, m_strServer);
    DDX_Text(dx, IDC_WEB_URL, m_strUrl);
    DDX_Text(dx, IDC_WEB_LOCAL_FILE, m_strLocalFile);
    DDX_Text(dx, IDC_WEB_TITLE, m_strTitle);
    DDX_Radio(dx, IDC_WEB_PROXY_NONE, m_nProxy);
}

void CWebDownloadDlg::EnableProxyFields(bool enable) {
    for (int id : {IDC_WEB_SERVER, IDC_WEB_PORT})
        if (QWidget* field = GetDlgItem(id)) field->setEnabled(enable);
}

// Server and port text stay in the disabled fields, and m_nProxy changes only with the next
// UpdateData(true).
void CWebDownloadDlg::OnProxyNone() { EnableProxyFields(false); }

// The first UpdateData saves what the user has typed; without it the last one would overwrite the
// whole form with old member values. Port and choice are set in between, so a typed port of 8080
// turns into 80 when Http is chosen, while the server is kept.
void CWebDownloadDlg::ChooseProxy(int choice, const char* port) {
    UpdateData(true);
    EnableProxyFields(true);
    m_strPort = port;
    m_nProxy = choice;
    UpdateData(false);
}

void CWebDownloadDlg::OnProxyHttp() { ChooseProxy(kHttp, "80"); }

void CWebDownloadDlg::OnProxySocks() { ChooseProxy(kSocks, "1080"); }

// Everything is reset to "no proxy" first, so at most one flag ends up "true". Socks gives
// "false", "true" and "2"; an index of 0 or -1 leaves the type at "0".
void CWebDownloadDlg::SetProxyFlags() {
    m_strHttpProxy = "false";
    m_strSocksProxy = "false";
    m_strProxyType = "0";
    if (m_nProxy == kHttp) {
        m_strHttpProxy = "true";
        m_strProxyType = "1";
    } else if (m_nProxy == kSocks) {
        m_strSocksProxy = "true";
        m_strProxyType = "2";
    }
}

// Fields are checked from the top of the form down and the first blank one ends the check, so the
// user sees one message at a time.
bool CWebDownloadDlg::CheckRequiredFields() {
    // The "http://" a new task starts with is no address yet.
    const std::size_t scheme = m_strUrl.find("://");
    const bool noUrl =
        IsBlank(m_strUrl) || (scheme != std::string::npos && IsBlank(m_strUrl.substr(scheme + 3)));
    if (noUrl)
        return RefuseField(*this, IDC_WEB_URL,
                           "Please enter the address to download in \"URL to download\".");
    if (IsBlank(m_strLocalFile))
        return RefuseField(
            *this, IDC_WEB_LOCAL_FILE,
            "Please enter the file to save the page as in \"Local file to save as\".");
    if (m_nProxy != kNone && IsBlank(WithoutPrompt(m_strServer)))
        return RefuseField(*this, IDC_WEB_SERVER,
                           "Please enter the proxy server in \"Server\", or choose \"None\".");
    return true;
}

void CWebDownloadDlg::OnHelp() { OpenHelp(kHelpWebDownload); }

void CWebDownloadDlg::RunTask() {
    // A scheduled run uses the stored choice, a test the one on the form (SetProxyFlags ran).
    const std::string type = StoredText(m_strProxyType);
    // The flags are derived from the stored digit and not from m_nProxy, which loading a row does
    // not set. A type other than "1" or "2" leaves both "false", a direct download.
    m_strHttpProxy = type == "1" ? "true" : "false";
    m_strSocksProxy = type == "2" ? "true" : "false";
    m_strBaseDir = BaseDirOf(m_strWorkDir);
    InternetHelperRun run = PrepareHelperRun(m_strBaseDir, "www", "www.txt");
    run.taskTitle = StoredText(m_strTitle);
    m_strHelperPath = run.helperPath;
    m_strParamFile = run.paramFile;
    m_strHelperArgs = run.helperArgs;
    // Server and port are written whatever the choice.
    m_strRunResult = StartHelper(run,
                                 helper::WwwParamLines({
                                     StoredText(m_strUrl),
                                     StoredText(m_strLocalFile),
                                     m_strHttpProxy,
                                     m_strSocksProxy,
                                     WithoutPrompt(StoredText(m_strServer)),
                                     StoredText(m_strPort),
                                 }),
                                 HelperReportSlot());
}

// The task's stored columns: the title, then the parameters.
const StoredColumn<CWebDownloadDlg> kWebDownloadDlgColumns[] = {
    {TaskTitle, &CWebDownloadDlg::m_strTitle, StoredForm::Verbatim},
    {Param1, &CWebDownloadDlg::m_strUrl},
    {Param2, &CWebDownloadDlg::m_strLocalFile},
    {Param3, &CWebDownloadDlg::m_strProxyType},
    {Param6, &CWebDownloadDlg::m_strServer},
    {Param7, &CWebDownloadDlg::m_strPort},
};

// Writing and loading share one column table, so the two cannot drift apart. The radio index is
// not in it: SetProxyFlags must have turned it into m_strProxyType before the row is written.
void CWebDownloadDlg::WriteTaskColumns(TaskRow& row) const {
    WriteStoredColumns<CWebDownloadDlg>(*this, kTypeWww, kWebDownloadDlgColumns, row);
}

// Restores only the columns in the table. OnInitDialog later derives the radio index from the
// type, and RunTask the two proxy flags.
void CWebDownloadDlg::LoadTaskColumns(const TaskRow& row) {
    LoadStoredColumns<CWebDownloadDlg>(*this, kWebDownloadDlgColumns, row);
}
