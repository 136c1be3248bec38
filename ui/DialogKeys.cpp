// CDialog's keys, routed as in a Windows dialog: Enter presses the focused push button or the
// default one, Escape cancels, F1 opens the help topic, arrows move in a radio group; a control
// that wants a key (a multiline edit made to want Enter, an open drop-down list) keeps it.
#include <QKeyEvent>
#include <QPushButton>

#include "Dialog.h"
#include "Help.h"
#include "HelpContexts.h"
#include "RadioGroupKeys.h"

void CDialog::PressEnter(QWidget* from) {
    if (auto* focused = qobject_cast<QPushButton*>(from); focused && focused->isEnabled()) {
        focused->click();
        return;
    }
    if (m_defaultButtonId) {
        if (auto* b = GetDlgItemAs<QPushButton>(m_defaultButtonId); b && b->isEnabled()) b->click();
        return;
    }
    SendCommand(IDOK);
}

void CDialog::WatchKeys(QWidget* control) {
    control->installEventFilter(this);
    for (QWidget* part : control->findChildren<QWidget*>()) part->installEventFilter(this);
}

// from: the control that has the key (the focus), or nullptr.
bool CDialog::HandleDialogKey(QKeyEvent* event, QWidget* from) {
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (MoveInRadioGroup(from, event->key())) return true;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            PressEnter(from);
            return true;
        case Qt::Key_Escape:
            SendCommand(IDCANCEL);
            return true;
        case Qt::Key_F1:
            OpenHelp(HID_BASE_RESOURCE + static_cast<unsigned>(TemplateId()));
            return true;
        default:
            return false;
    }
}

void CDialog::keyPressEvent(QKeyEvent* event) {
    if (!HandleDialogKey(event, focusWidget())) QDialog::keyPressEvent(event);
}

bool CDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Drop-down lists are windows of their own; they keep their keys.
    if (!w || w->window() != this) return false;
    if (enter && w->property(kWantReturnProperty).toBool()) return false;
    return HandleDialogKey(key, w);
}
