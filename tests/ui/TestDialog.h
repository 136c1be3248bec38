// A dialog template and a dialog class for the tests: the exchange and the start-up are
// lambdas, so each test states the members it binds.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <functional>

#include "DataExchange.h"
#include "Dialog.h"
#include "DialogTemplate.h"

// Ids that the form controls and the exchange lambdas share. Within a radio group they run in
// sequence, since an exchange names only the first button and holds the choice as an index: with
// kRadioA0, index 2 is kRadioA2.
enum FormId {
    kTitle = 100,
    kMinute = 101,
    kOther = 102,
    kFlag = 103,
    kRadioA0 = 110,
    kRadioA1 = 111,
    kRadioA2 = 112,
    kRadioB0 = 120,
    kRadioB1 = 121,
    kCombo = 130,
    kList = 140,
    kNotes = 150,
    kOpenInner = 160,
    kDefault = 170,
    kOther2 = 171,
};

// Group marks where a group begins: A0 to A2 form one and B0 to B1 the next, which ends at the
// mark on the combo box. Without the mark on B0 the five buttons would exclude one another.
inline const ControlTemplate kFormControls[] = {
    {kTitle, ControlKind::Edit, "", 10, 10, 100, 12},
    {kMinute, ControlKind::Edit, "", 10, 25, 40, 12},
    {kOther, ControlKind::Edit, "", 60, 25, 40, 12},
    {kFlag, ControlKind::CheckBox, "Flag", 10, 40, 60, 10},
    {kRadioA0, ControlKind::RadioButton, "A0", 10, 55, 30, 10, Group},
    {kRadioA1, ControlKind::RadioButton, "A1", 45, 55, 30, 10},
    {kRadioA2, ControlKind::RadioButton, "A2", 80, 55, 30, 10},
    {kRadioB0, ControlKind::RadioButton, "B0", 10, 70, 30, 10, Group},
    {kRadioB1, ControlKind::RadioButton, "B1", 45, 70, 30, 10},
    {kCombo, ControlKind::ComboBox, "", 10, 85, 60, 50, Group},
    {kList, ControlKind::ListBox, "", 80, 85, 60, 40},
    {kNotes, ControlKind::Edit, "", 150, 10, 80, 40, Multiline},
    {IDOK, ControlKind::PushButton, "OK", 150, 100, 40, 14},
    {IDCANCEL, ControlKind::PushButton, "Cancel", 195, 100, 40, 14},
    {kOpenInner, ControlKind::PushButton, "Inner", 150, 120, 40, 14},
};
inline const DialogTemplate kFormTemplate = {
    9001, "Form", 240, 140, "MS Sans Serif", 8, 0, DialogStyleNone, kFormControls,
};

// The same kind of form for a second, nested dialog.
inline const DialogTemplate kInnerTemplate = {
    9002, "Inner", 240, 140, "MS Sans Serif", 8, 0, DialogStyleNone, kFormControls,
};

// Has neither IDOK nor IDCANCEL: the default button carries an id of its own. It has no combo or
// list box either, which OnInitDialog() below allows for.
inline const ControlTemplate kDefaultButtonControls[] = {
    {kTitle, ControlKind::Edit, "", 10, 10, 100, 12},
    {kDefault, ControlKind::DefPushButton, "Go", 10, 30, 40, 14},
    {kOther2, ControlKind::PushButton, "Other", 60, 30, 40, 14},
};
inline const DialogTemplate kDefaultButtonTemplate = {
    9003, "Default", 120, 50, "MS Sans Serif", 8, 0, DialogStyleNone, kDefaultButtonControls,
};

// The lambdas must be set before OnInitDialog() or UpdateData() runs, and whatever they capture by
// reference must live as long as the dialog exchanges data.
class CTestDlg : public CDialog {
  public:
    explicit CTestDlg(const DialogTemplate& t = kFormTemplate, QWidget* parent = nullptr)
        : CDialog(t, parent) {}

    std::function<void(CDataExchange&)> exchange;
    std::function<void(CTestDlg&)> init;  // before the members are shown
    int initCalls = 0;

    // The lists are filled first because the base call shows the members, and an index such as 1
    // for "Hour" needs its entry to exist. A second call would add the entries again.
    bool OnInitDialog() override {
        ++initCalls;
        if (auto* combo = GetDlgItemAs<QComboBox>(kCombo))
            combo->addItems({"Minute", "Hour", "Day"});
        if (auto* list = GetDlgItemAs<QListWidget>(kList)) list->addItems({"a", "b", "c"});
        if (init) init(*this);
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange& dx) override {
        // Calling an empty std::function throws, so a dialog without an exchange skips it.
        if (exchange) exchange(dx);
    }
};
