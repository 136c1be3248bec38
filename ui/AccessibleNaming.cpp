// Giving each control made from a template its accessible name and description.
#include "AccessibleNaming.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QToolButton>
#include <QWidget>

#include "AccessibleNames.h"
#include "DialogTemplate.h"

namespace {

// Works out the accessible name of one control made from a dialog template and sets it on the
// widget. NameControl lets through the fields and the buttons whose text has no letters, takes the
// control's own name from AccessibleNameOf if there is one, and otherwise asks LabelBeside. That
// search compares rectangles within the same template, with label texts cleaned by AsName and
// dropped when HasLetter finds nothing to read. A calendar widget also gets its inner parts named.
bool IsField(ControlKind kind) {
    switch (kind) {
        case ControlKind::Edit:
        case ControlKind::ComboBox:
        case ControlKind::ListBox:
        case ControlKind::ListView:
        case ControlKind::Calendar:
        case ControlKind::DateTime:
            return true;
        default:
            return false;
    }
}

// A label's text as a name: no mnemonic marks, no closing colon.
QString AsName(const char* text) {
    // A null text counts as empty. Closing question marks go as well as colons: "&Run what?:"
    // becomes "Run what".
    QString name = QString::fromUtf8(text ? text : "").remove(QLatin1Char('&')).trimmed();
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QLatin1Char('?'))) name.chop(1);
    // Trims again for a blank that stood before the colon, as in "Name :".
    return name.trimmed();
}

bool HasLetter(const QString& text) {
    for (const QChar c : text)
        if (c.isLetter()) return true;
    return false;
}

// The calendar's own parts: its month arrows show only icons.
void NameCalendarParts(QCalendarWidget* calendar) {
    // These are the object names Qt gives the calendar's inner widgets; a part that is not found
    // is skipped.
    const std::pair<const char*, const char*> parts[] = {
        {"qt_calendar_prevmonth", "Previous month"},
        {"qt_calendar_nextmonth", "Next month"},
        {"qt_calendar_yearedit", "Year"},
        {"qt_calendar_calendarview", "Days of the month"},
    };
    for (const auto& [object, name] : parts)
        if (auto* part = calendar->findChild<QWidget*>(QLatin1String(object)))
            part->setAccessibleName(QString::fromLatin1(name));
}

// The label the template puts beside `c`: on its left on the same line, else above it, the
// nearest within a few characters.
QString LabelBeside(const DialogTemplate& t, const ControlTemplate& c) {
    constexpr int kReach = 30;  // dialog units
    QString left, above;
    // Starting one past the reach makes a gap of 30 count and a gap of 31 not.
    int leftGap = kReach + 1, aboveGap = kReach + 1;
    for (const ControlTemplate& l : t.controls) {
        if (!IsLabelKind(l.kind)) continue;
        const QString name = AsName(l.text);
        if (!HasLetter(name)) continue;
        // The vertical extents overlap: a label at y 10, height 8, shares the line of a control at
        // y 8, height 14.
        const bool sameLine = l.y < c.y + c.h && l.y + l.h > c.y;
        const bool sameColumn = l.x < c.x + c.w && l.x + l.w > c.x;
        // A label may run up to 2 units into the control, which gives a gap of -2 at the lowest.
        if (sameLine && l.x + l.w <= c.x + 2 && c.x - (l.x + l.w) < leftGap) {
            leftGap = c.x - (l.x + l.w);
            left = name;
        } else if (sameColumn && l.y + l.h <= c.y + 2 && c.y - (l.y + l.h) < aboveGap) {
            aboveGap = c.y - (l.y + l.h);
            above = name;
        }
    }
    // The left label wins even when the one above is nearer.
    return left.isEmpty() ? above : left;
}

}  // namespace

void NameControl(const DialogTemplate& t, const ControlTemplate& c, QWidget* w) {
    const bool textless = !HasLetter(AsName(c.text));
    const bool button = c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton ||
                        c.kind == ControlKind::PushButton || c.kind == ControlKind::DefPushButton;
    if (!IsField(c.kind) && !(button && textless)) return;
    QString name;
    if (const char* own = AccessibleNameOf(c.id))
        name = QString::fromUtf8(own);
    else
        name = LabelBeside(t, c);
    if (name.isEmpty() && c.kind == ControlKind::Calendar) name = QStringLiteral("Calendar");
    // With no name found, the widget's accessible name is left as it was.
    if (!name.isEmpty()) w->setAccessibleName(name);
    if (auto* calendar = qobject_cast<QCalendarWidget*>(w)) NameCalendarParts(calendar);
}
