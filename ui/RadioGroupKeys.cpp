// Moving the checked button of a radio group with the arrow keys, as a Windows dialog does.
#include "RadioGroupKeys.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>

// Walks the group's button list from the focused button and returns true for an arrow key even
// when no other button can take it.
bool MoveInRadioGroup(QWidget* from, int key) {
    auto* radio = qobject_cast<QRadioButton*>(from);
    if (!radio || !radio->group()) return false;
    int step = 0;
    if (key == Qt::Key_Down || key == Qt::Key_Right)
        step = 1;
    else if (key == Qt::Key_Up || key == Qt::Key_Left)
        step = -1;
    if (!step) return false;
    const QList<QAbstractButton*> buttons = radio->group()->buttons();
    const int count = int(buttons.size());
    const int at = int(buttons.indexOf(radio));
    for (int i = 1; i < count; ++i) {
        // Adding count keeps the index from going negative: from 0 up among 3, -1 % 3 is -1, plus
        // 3 gives 2.
        QAbstractButton* next = buttons[((at + step * i) % count + count) % count];
        if (!next->isEnabled() || next->isHidden()) continue;
        next->setFocus(Qt::TabFocusReason);
        // Unlike setChecked(), click() also emits clicked().
        if (!next->isChecked()) next->click();
        return true;
    }
    return true;
}
