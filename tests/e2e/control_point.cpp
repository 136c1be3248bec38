// e2e_control_point: where to click a control of a dialog on the screen, for the end-to-end
// scripts. It lays the dialog out from its template exactly as the program does (same fonts,
// same display, the window's current size), without showing it, and prints the screen point of
// the control: the middle of a button, an edit or a list, the box of a check box or a radio
// button (its text may end well before its rectangle does).
//
//   e2e_control_point DIALOG CONTROL X Y WIDTH HEIGHT [DX DY]
//
// DIALOG and CONTROL are resource ids; X Y WIDTH HEIGHT the window's geometry on the screen (as
// xdotool reports it). With DX DY (dialog units) the point is that far from the control's top
// left corner instead, e.g. a list's first row. Prints "SCREEN_X SCREEN_Y"; exits 2 on an
// unknown dialog or control.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <cstdio>
#include <optional>
#include <string>

#include "Dialog.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"

namespace {

std::optional<int> WholeNumber(const char* text) {
    try {
        size_t used = 0;
        const int value = std::stoi(text, &used);
        if (text[used] == '\0') return value;
    } catch (...) {
    }
    return std::nullopt;
}

// The point inside control `w` (in its own coordinates) that a click of the user would aim at.
QPoint AimOf(QWidget& w) {
    auto* button = qobject_cast<QAbstractButton*>(&w);
    const bool check = qobject_cast<QCheckBox*>(&w) != nullptr;
    if (button && (check || qobject_cast<QRadioButton*>(&w))) {
        QStyleOptionButton option;
        option.initFrom(&w);
        option.text = button->text();
        const QRect box = w.style()->subElementRect(
            check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, &w);
        if (box.isValid()) return box.center();
    }
    return w.rect().center();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 7 && argc != 9) {
        std::fprintf(stderr, "usage: %s DIALOG CONTROL X Y WIDTH HEIGHT [DX DY]\n", argv[0]);
        return 2;
    }
    int values[8] = {};
    for (int i = 1; i < argc; ++i) {
        const std::optional<int> value = WholeNumber(argv[i]);
        if (!value) {
            std::fprintf(stderr, "not a number: %s\n", argv[i]);
            return 2;
        }
        values[i - 1] = *value;
    }
    const auto [dialogId, controlId, x, y, width, height, dx, dy] = values;
    const DialogTemplate* t = FindDialogTemplate(dialogId);
    if (!t) {
        std::fprintf(stderr, "no dialog template %d\n", dialogId);
        return 2;
    }
    CDialog dialog(*t);
    QWidget* control = dialog.GetDlgItem(controlId);
    if (!control) {
        std::fprintf(stderr, "no control %d in dialog %d (%s)\n", controlId, dialogId, t->caption);
        return 2;
    }
    // The controls follow the window's size as they do on the screen; a widget that is not shown
    // gets its resize event only when asked.
    const QSize old = dialog.size();
    dialog.resize(width, height);
    QResizeEvent resized(dialog.size(), old);
    QApplication::sendEvent(&dialog, &resized);

    QPoint inside = AimOf(*control);
    if (argc == 9) {
        const DialogBaseUnits units = DialogUnitsFor(*t, DialogFont(*t));
        const QSize offset = MapDialogRect(QRect(0, 0, dx, dy), units).size();
        inside = QPoint(offset.width(), offset.height());
    }
    const QPoint point = control->mapTo(&dialog, inside);
    std::printf("%d %d\n", x + point.x(), y + point.y());
    return 0;
}
