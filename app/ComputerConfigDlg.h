// The computer configuration: the wake delay, the seconds the scheduler waits between waking the
// computer and running a due task. The caller sets m_strDelay before opening and takes it back
// only when m_bApplied is true (the Apply button); Cancel, Escape and Enter apply nothing.
// m_bStartAtLogin (1 checked, 0 not) goes the same way: the caller shows whether the autostart
// entry exists and writes or removes it after Apply.
#pragma once

#include <string>

#include "Dialog.h"
#include "SchedulerEngine.h"

class CComputerConfigDlg : public CDialog {
    Q_OBJECT

  public:
    explicit CComputerConfigDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnApply();
    void OnHelpButton();

    std::string m_strDelay;
    bool m_bApplied = false;
    int m_nDelay = 0;
    int m_bStartAtLogin = 0;
    // The same for the day-step rule (1: daily and weekly tasks keep their clock time).
    int m_bKeepClockTime = 0;
};
