// The computer configuration dialog's opening, checks and Apply: the wake delay in range and the
// start-at-login box.
#include "ComputerConfigDlg.h"

#include "DataExchange.h"
#include "Help.h"
#include "HelpContexts.h"
#include "ResourceIds.h"
#include "TaskTable.h"

// Edits the wake delay as a number while the caller keeps it as text: opening parses m_strDelay
// into m_nDelay, and Apply writes it back once the controls have passed DoDataExchange.
CComputerConfigDlg::CComputerConfigDlg(QWidget* parent) : CDialog(IDD_COMPUTER_CONFIG, parent) {
    OnCommand(IDC_CONFIG_APPLY, [this] { OnApply(); });
    OnCommand(IDC_CONFIG_HELP, [this] { OnHelpButton(); });
}

void CComputerConfigDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_CONFIG_DELAY, m_nDelay);
    DDV_MinMaxInt(dx, m_nDelay, kMinWakeDelay, kMaxWakeDelay);
    DDX_Check(dx, IDC_CONFIG_START_AT_LOGIN, m_bStartAtLogin);
    DDX_Check(dx, IDC_CONFIG_KEEP_CLOCK_TIME, m_bKeepClockTime);
}

bool CComputerConfigDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Parsed before UpdateData(false), which fills the controls from the members.
    m_nDelay = DecimalValue(m_strDelay);
    m_bApplied = false;
    UpdateData(false);
    return true;
}

void CComputerConfigDlg::OnApply() {
    // When the exchange or the range check fails, the dialog stays open with m_strDelay and
    // m_bApplied untouched.
    if (!UpdateData(true)) return;
    m_strDelay = std::to_string(m_nDelay);
    m_bApplied = true;
    OnOK();
}

void CComputerConfigDlg::OnHelpButton() { OpenHelp(kHelpComputerConfig); }
