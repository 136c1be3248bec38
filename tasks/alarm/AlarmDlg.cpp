// The "Alarms" dialog: its sound and duration choices, their stored columns, and the Alarm helper's
// command line.
#include "AlarmDlg.h"

#include <QLineEdit>

#include "CommandLine.h"
#include "DataExchange.h"
#include "HelperLauncher.h"
#include "HelperTaskSupport.h"
#include "ResourceIds.h"
#include "StoredColumns.h"

// Turns the user's sound and duration into stored text and starts the Alarm helper with it.
// Opening the dialog converts stored text to radio numbers, DoDataExchange moves those between
// members and controls, and StoreChoices turns them back into text. RunTask and the column methods
// work on the text alone, so a scheduled run needs no open dialog.
CAlarmDlg::CAlarmDlg(QWidget* parent) : CTaskDialog(IDD_ALARM, parent) {
    OnCommand(IDC_UTILITY_SCHEDULE, [this] { OnSchedule(); });
    // "None" is the result of a run that went well: the helper has started and reports its own
    // outcome later.
    OnCommand(IDC_UTILITY_TEST, [this] { OnTest("None"); });
    OnCommand(IDC_UTILITY_CANCEL, [this] { EndDialog(IDCANCEL); });
}

bool CAlarmDlg::OnInitDialog() {
    CTaskDialog::OnInitDialog();
    m_strResult.clear();
    if (!m_bEditMode) {
        // Zero selects the first button of the group, Rooster; the member holds -1 before the
        // first opening.
        m_nSound = 0;
        m_nDuration = 0;
        m_strTitle.clear();
    } else {
        // A stored "2" becomes 2 and so selects Drip.
        m_nSound = DecimalValue(m_strSound);
        m_nDuration = DecimalValue(m_strDuration);
    }
    LimitTitleTyping(GetDlgItemAs<QLineEdit>(IDC_UTILITY_TITLE));
    // Shows the members in the controls, so it has to come after they are set.
    UpdateData(false);
    return true;
}

void CAlarmDlg::DoDataExchange(CDataExchange& dx) {
    // Names the first button of the group and exchanges a position in it: 2 stands for 1 Minute.
    DDX_Radio(dx, IDC_ALARM_15_SECONDS, m_nDuration);
    DDX_Radio(dx, IDC_ALARM_ROOSTER, m_nSound);
    DDX_Text(dx, IDC_UTILITY_TITLE, m_strTitle);
    DDV_MaxChars(dx, m_strTitle, kTitleMaxChars);
}

// RunTask and WriteTaskColumns read only these texts, so a choice made in the form has no effect
// on either until this has run.
void CAlarmDlg::StoreChoices() {
    m_strSound = std::to_string(m_nSound);
    m_strDuration = std::to_string(m_nDuration);
}

void CAlarmDlg::RunTask() {
    const HelperRunPaths paths = HelperPathsFor(m_strWorkDir);
    m_strBaseDir = paths.baseDir;
    m_strHelperPath = paths.runtimePath;
    // The base directory is quoted because a space in it would split the argument. With sound "1"
    // and duration "2" the string ends in 1 2, a gong for one minute.
    m_strHelperArgs = platform::HelperArgumentString(paths.classPath, "Alarm",
                                                     platform::QuoteArgument(m_strBaseDir) + " " +
                                                         StoredText(m_strSound) + " " +
                                                         StoredText(m_strDuration));
    m_strRunResult = platform::LaunchHelper(m_strHelperPath, m_strHelperArgs, nullptr,
                                            StoredText(m_strTitle), HelperReportSlot());
}

// The task's stored columns: the title, then the parameters.
const StoredColumn<CAlarmDlg> kAlarmDlgColumns[] = {
    {TaskTitle, &CAlarmDlg::m_strTitle, StoredForm::Verbatim},
    {Param1, &CAlarmDlg::m_strSound},
    {Param2, &CAlarmDlg::m_strDuration},
};

// Only writing names the task type; loading takes the title and the two parameters from the same
// column table.
void CAlarmDlg::WriteTaskColumns(TaskRow& row) const {
    WriteStoredColumns<CAlarmDlg>(*this, kTypeAlarms, kAlarmDlgColumns, row);
}

void CAlarmDlg::LoadTaskColumns(const TaskRow& row) {
    LoadStoredColumns<CAlarmDlg>(*this, kAlarmDlgColumns, row);
}
