// The "Alarms" task: the Alarm helper sounds one of four sounds for one of four durations. The
// helper gets everything on its command line.
#pragma once

#include <string>

#include "TaskDialog.h"

class CAlarmDlg : public CTaskDialog {
    Q_OBJECT

  public:
    explicit CAlarmDlg(QWidget* parent = nullptr);

    std::string m_strSound;       // "0" Rooster, "1" Gong, "2" Drip, "3" Computer
    std::string m_strDuration;    // "0" 15 s, "1" 30 s, "2" 1 min, "3" 2 min
    std::string m_strHelperPath;  // built by RunTask
    std::string m_strHelperArgs;  // built by RunTask
    std::string m_strBaseDir;     // derived from m_strWorkDir by RunTask
    int m_nDuration = -1;         // the radio groups; -1 until the first opening
    int m_nSound = -1;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

    void RunTask() override;
    void WriteTaskColumns(TaskRow& row) const override;
    void LoadTaskColumns(const TaskRow& row) override;

  private:
    void StoreChoices() override;
};
