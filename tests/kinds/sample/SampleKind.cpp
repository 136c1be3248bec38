// The sample kind's dialog class, its run and its row.
#include "SampleKind.h"

#include <fstream>

#include "DataExchange.h"
#include "StoredColumns.h"

CSampleDlg::CSampleDlg(QWidget* parent) : CTaskDialog(kSampleDialog, parent) {
    OnCommand(IDC_SAMPLE_SCHEDULE, [this] { OnSchedule(); });
    OnCommand(IDC_SAMPLE_CANCEL, [this] { EndDialog(IDCANCEL); });
}

bool CSampleDlg::OnInitDialog() {
    m_strResult.clear();
    if (!m_bEditMode) {
        m_strTitle.clear();
        m_strNote.clear();
    }
    return CTaskDialog::OnInitDialog();
}

void CSampleDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_SAMPLE_TITLE, m_strTitle);
    DDX_Text(dx, IDC_SAMPLE_NOTE, m_strNote);
}

void CSampleDlg::RunTask() {
    std::ofstream(m_strWorkDir + "/" + kSampleRunsFile, std::ios::app) << m_strNote << "\n";
    m_strRunResult = "Done";
}

namespace {
const StoredColumn<CSampleDlg> kColumns[] = {
    {TaskTitle, &CSampleDlg::m_strTitle, StoredForm::Verbatim},
    {Param1, &CSampleDlg::m_strNote},
};
}  // namespace

void CSampleDlg::WriteTaskColumns(TaskRow& row) const {
    WriteStoredColumns<CSampleDlg>(*this, kTypeSample, kColumns, row);
}

void CSampleDlg::LoadTaskColumns(const TaskRow& row) {
    LoadStoredColumns<CSampleDlg>(*this, kColumns, row);
}

extern const TaskKind kSampleKind = {
    kTypeSample,
    "Sample Task",
    100,
    "&Utilities",
    "Sample note",
    ID_UTILITIES_SAMPLE,
    9,
    IDD_SAMPLE,
    0,
    "Done",
    true,
    nullptr,
    nullptr,
    MakeTaskDialog<CSampleDlg>(),
};
