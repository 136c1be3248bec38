// Data exchange between a dialog's members and its controls, with the standard input checks.
// Text members are UTF-8 std::string; length limits count characters, not bytes.
#pragma once

#include <QWidget>
#include <string>

class CDialog;

class CDataExchange {
  public:
    CDataExchange(CDialog& dialog, bool saveAndValidate);

    // true: controls to members (with the checks); false: members to controls.
    const bool m_bSaveAndValidate;
    CDialog& m_dialog;

    // The control id; it becomes the one a failed check puts the focus on. Null (with a
    // warning) when the dialog has no such control.
    QWidget* PrepareCtrl(int id);
    // Shows the message, puts the focus on the last prepared control (selecting its text) and
    // stops the exchange: every later DDX_/DDV_ call does nothing.
    void Fail(const std::string& message);
    bool Failed() const { return m_failed; }

  private:
    int m_lastControl = -1;
    bool m_failed = false;
};

// Edit (single or multiline), static, button or combo box text.
void DDX_Text(CDataExchange& dx, int id, std::string& value);
// Decimal integer text; anything else fails with "Please enter an integer.".
void DDX_Text(CDataExchange& dx, int id, int& value);
// Check box: 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange& dx, int id, int& value);
// Radio group starting at radio id: index of the checked button, -1 when none.
void DDX_Radio(CDataExchange& dx, int id, int& value);
// Combo box: index of the selected item, -1 when none.
void DDX_CBIndex(CDataExchange& dx, int id, int& value);
// Combo box: text of the selected item; loading selects the first item that starts with value
// (case-insensitive), or none.
void DDX_CBString(CDataExchange& dx, int id, std::string& value);
// List box or list view: index of the selected (first selected) row, -1 when none.
void DDX_LBIndex(CDataExchange& dx, int id, int& value);

// Binds a control pointer to control id (both directions).
template <class W>
void DDX_Control(CDataExchange& dx, int id, W*& control) {
    if (dx.Failed()) return;
    control = qobject_cast<W*>(dx.PrepareCtrl(id));
}

// Checks on the member just exchanged; they only act when saving.
// "Please enter an integer between %1 and %2."
void DDV_MinMaxInt(CDataExchange& dx, int value, int minValue, int maxValue);
// "Please enter no more than %1 characters."
void DDV_MaxChars(CDataExchange& dx, const std::string& value, int maxChars);

// Number of characters (code points) in UTF-8 text.
int Utf8Length(const std::string& text);
