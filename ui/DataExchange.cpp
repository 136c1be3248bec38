// The DDX_ and DDV_ functions: members to controls and back, and the checks that stop a save with a
// message.
#include "DataExchange.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Dialog.h"
#include "MessageBox.h"

namespace {

// Whole-text decimal integer: optional blanks, sign, digits, optional blanks. No digits, other
// characters or a value outside int fail.
bool ParseInt(const std::string& text, int& out) {
    const char* p = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    // strtol would skip blanks and a sign by itself; looking for a digit first turns down "", "+"
    // and "- 5".
    const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return false;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number. The int limits are tested as well because long may be wider: 3000000000 can fit a
    // long and still fail here.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
    while (std::isspace(static_cast<unsigned char>(*end))) ++end;
    // "12 " gets through and "12a" does not. out is written only after every test has passed.
    if (*end != '\0') return false;
    out = static_cast<int>(value);
    return true;
}

// Replaces the first %1, then the first %2 of the result, so a first argument that itself held %2
// would be changed too; the callers here pass numbers.
std::string ReplaceArgs(std::string text, const std::string& a1, const std::string& a2 = {}) {
    if (auto pos = text.find("%1"); pos != std::string::npos) text.replace(pos, 2, a1);
    if (auto pos = text.find("%2"); pos != std::string::npos) text.replace(pos, 2, a2);
    return text;
}

}  // namespace

// Counts the bytes that do not continue a sequence (continuation bytes have the form 10xxxxxx): an
// e with an acute accent is 0xC3 0xA9 and counts as 1.
int Utf8Length(const std::string& text) {
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

CDataExchange::CDataExchange(CDialog& dialog, bool saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_dialog(dialog) {}

QWidget* CDataExchange::PrepareCtrl(int id) {
    QWidget* w = m_dialog.GetDlgItem(id);
    if (!w) {
        qWarning("dialog %d: no control %d for data exchange", m_dialog.TemplateId(), id);
        return nullptr;
    }
    // Recorded only for a control that exists; after a missing one, Fail still goes to the control
    // prepared before it.
    m_lastControl = id;
    return w;
}

// The focus moves after the message box has returned. When no control has been prepared yet, the
// id is -1, GetDlgItem gives null and only the message appears.
void CDataExchange::Fail(const std::string& message) {
    m_dialog.MessageBox(message, {}, MB_OK | MB_ICONEXCLAMATION);
    if (QWidget* w = m_dialog.GetDlgItem(m_lastControl)) {
        w->setFocus(Qt::OtherFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->selectAll();
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            t->selectAll();
    }
    m_failed = true;
}

void DDX_Text(CDataExchange& dx, int id, std::string& value) {
    if (dx.Failed()) return;
    // Called for the check and to record the id for a later Fail; the text itself goes through the
    // dialog, which knows each kind of control.
    if (!dx.PrepareCtrl(id)) return;
    if (dx.m_bSaveAndValidate)
        value = dx.m_dialog.GetDlgItemText(id);
    else
        dx.m_dialog.SetDlgItemText(id, value);
}

void DDX_Text(CDataExchange& dx, int id, int& value) {
    if (dx.Failed()) return;
    if (!dx.PrepareCtrl(id)) return;
    if (!dx.m_bSaveAndValidate) {
        dx.m_dialog.SetDlgItemText(id, std::to_string(value));
        return;
    }
    // Parsed into a local, so a bad entry leaves the member with its old number.
    int parsed = 0;
    if (!ParseInt(dx.m_dialog.GetDlgItemText(id), parsed)) {
        dx.Fail("Please enter an integer.");
        return;
    }
    value = parsed;
}

void DDX_Check(CDataExchange& dx, int id, int& value) {
    if (dx.Failed()) return;
    auto* box = qobject_cast<QCheckBox*>(dx.PrepareCtrl(id));
    if (!box) return;
    if (dx.m_bSaveAndValidate) {
        value = box->checkState() == Qt::Checked            ? 1
                : box->checkState() == Qt::PartiallyChecked ? 2
                                                            : 0;
        return;
    }
    // The third state is switched on only for a value of 2, so loading 0 or 1 does not offer it to
    // the user. A value other than 1 or 2 loads as unchecked.
    if (value == 2) box->setTristate(true);
    box->setCheckState(value == 1   ? Qt::Checked
                       : value == 2 ? Qt::PartiallyChecked
                                    : Qt::Unchecked);
}

void DDX_Radio(CDataExchange& dx, int id, int& value) {
    if (dx.Failed() || !dx.PrepareCtrl(id)) return;
    const std::vector<QAbstractButton*> group = dx.m_dialog.RadioGroup(id);
    if (group.empty()) {
        qWarning("dialog %d: control %d is not a radio button", dx.m_dialog.TemplateId(), id);
        return;
    }
    if (dx.m_bSaveAndValidate) {
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->isChecked()) value = static_cast<int>(i);
        return;
    }
    // Not null here: RadioGroup returns buttons only for a radio button that belongs to a group.
    QButtonGroup* buttons = group.front()->group();
    buttons->setExclusive(false);  // an exclusive group cannot be emptied
    // A value of -1, or one past the last button, matches no index and leaves the whole group
    // unchecked.
    for (size_t i = 0; i < group.size(); ++i) group[i]->setChecked(static_cast<int>(i) == value);
    buttons->setExclusive(true);
}

// On loading, an index outside the list clears the selection: with 3 items, 3 is treated like -1.
void DDX_CBIndex(CDataExchange& dx, int id, int& value) {
    if (dx.Failed()) return;
    auto* combo = qobject_cast<QComboBox*>(dx.PrepareCtrl(id));
    if (!combo) return;
    if (dx.m_bSaveAndValidate)
        value = combo->currentIndex();
    else
        combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
}

void DDX_CBString(CDataExchange& dx, int id, std::string& value) {
    if (dx.Failed()) return;
    auto* combo = qobject_cast<QComboBox*>(dx.PrepareCtrl(id));
    if (!combo) return;
    if (dx.m_bSaveAndValidate) {
        value = combo->currentText().toStdString();
        return;
    }
    // The first match in list order wins, so "Week" picks "Weekly" when that stands before "Week".
    // An empty value is a prefix of every text and picks the first item.
    const QString wanted = QString::fromStdString(value);
    int found = -1;
    for (int i = 0; i < combo->count() && found < 0; ++i)
        if (combo->itemText(i).startsWith(wanted, Qt::CaseInsensitive)) found = i;
    combo->setCurrentIndex(found);
}

void DDX_LBIndex(CDataExchange& dx, int id, int& value) {
    if (dx.Failed()) return;
    auto* view = qobject_cast<QAbstractItemView*>(dx.PrepareCtrl(id));
    // Tested before the selection model is used, since a view without a model has none.
    if (!view || !view->model()) return;
    QItemSelectionModel* selection = view->selectionModel();
    if (dx.m_bSaveAndValidate) {
        value = -1;
        // The selected rows need not come in list order, so the loop keeps the smallest: rows 5
        // and 2 give 2.
        const QModelIndexList rows = selection->selectedRows();
        for (const QModelIndex& row : rows)
            if (value < 0 || row.row() < value) value = row.row();
        return;
    }
    // Cleared first, so that an index with no row leaves nothing selected.
    selection->clearSelection();
    const QModelIndex index = view->model()->index(value, 0);
    if (value >= 0 && index.isValid())
        selection->setCurrentIndex(index,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Both limits are allowed values. Call it right after the DDX_ call for the same control, because
// Fail puts the focus on the last one prepared; the member already holds the rejected value by
// then.
void DDV_MinMaxInt(CDataExchange& dx, int value, int minValue, int maxValue) {
    if (dx.Failed() || !dx.m_bSaveAndValidate) return;
    if (value < minValue || value > maxValue)
        dx.Fail(ReplaceArgs("Please enter an integer between %1 and %2.", std::to_string(minValue),
                            std::to_string(maxValue)));
}

void DDV_MaxChars(CDataExchange& dx, const std::string& value, int maxChars) {
    if (dx.Failed() || !dx.m_bSaveAndValidate) return;
    if (Utf8Length(value) > maxChars)
        dx.Fail(ReplaceArgs("Please enter no more than %1 characters.", std::to_string(maxChars)));
}
