// The sample kind: a note that a run appends to a file in the program's directory.
#pragma once

#include "DialogTemplate.h"
#include "TaskDialog.h"
#include "TaskKind.h"

inline constexpr int IDD_SAMPLE = 900;
inline constexpr int IDC_SAMPLE_TITLE = 901;
inline constexpr int IDC_SAMPLE_NOTE = 902;
inline constexpr int IDC_SAMPLE_SCHEDULE = 903;
inline constexpr int IDC_SAMPLE_CANCEL = 904;
inline constexpr int ID_UTILITIES_SAMPLE = 39001;
inline constexpr const char* kTypeSample = "Sample";
// The file a run appends its note to, in the program's directory.
inline constexpr const char* kSampleRunsFile = "sample-runs.txt";

extern const DialogTemplate kSampleDialog;
// The kind's row of the kind table.
extern const TaskKind kSampleKind;

class CSampleDlg : public CTaskDialog {
    Q_OBJECT

  public:
    explicit CSampleDlg(QWidget* parent = nullptr);
    std::string m_strNote;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void RunTask() override;
    void WriteTaskColumns(TaskRow& row) const override;
    void LoadTaskColumns(const TaskRow& row) override;
};
