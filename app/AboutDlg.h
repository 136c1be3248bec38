// The About box (dialog 100): the version line and one line about this build.
#pragma once

#include "Dialog.h"
#include "ResourceIds.h"

class CAboutDlg : public CDialog {
    Q_OBJECT

  public:
    explicit CAboutDlg(QWidget* parent = nullptr) : CDialog(IDD_ABOUTBOX, parent) {}
};
