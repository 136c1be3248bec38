// The dialog font and the base units, and mapping template rectangles to pixels.
#include "DialogUnits.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStyle>
#include <memory>
#include <vector>

#include "DialogTemplate.h"

namespace {
// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c) {
    const long long p = static_cast<long long>(a) * b;
    const long long q = p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c);
    return static_cast<int>(q);
}
}  // namespace

DialogBaseUnits MeasureBaseUnits(const QFont& font) {
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(width / 26 + 1) / 2, fm.height()};
}

QRect MapDialogRect(const QRect& du, DialogBaseUnits units) {
    const int left = MulDiv(du.x(), units.x, 4);
    const int top = MulDiv(du.y(), units.y, 8);
    const int right = MulDiv(du.x() + du.width(), units.x, 4);
    const int bottom = MulDiv(du.y() + du.height(), units.y, 8);
    return {left, top, right - left, bottom - top};
}

QFont DialogFont(const DialogTemplate&) { return QApplication::font(); }

namespace {

QString Shown(const char* text) {
    QString s = QString::fromUtf8(text ? text : "");
    return s.remove(QLatin1Char('&'));
}

// The pixels that a control's text needs across, beyond the text itself; 0 for kinds whose text
// is not drawn as one line.
int WidthBesideText(ControlKind kind, const QStyle* style) {
    switch (kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
            return 2 * (style->pixelMetric(QStyle::PM_ButtonMargin) +
                        style->pixelMetric(QStyle::PM_DefaultFrameWidth)) +
                   2;
        case ControlKind::GroupBox:
            return 16;
        default:
            return 0;
    }
}

// What one control's text needs: across (for one-line texts, whatever the units), or the
// text itself for a word-wrapped label, whose lines depend on its width.
struct TextNeed {
    QRect dialogUnits;
    int width = 0;
    QString wrapped;
};

std::vector<TextNeed> TextNeeds(const DialogTemplate& t, const QFont& font, const QStyle* style) {
    const QFontMetrics fm(font);
    std::vector<TextNeed> needs;
    for (const ControlTemplate& c : t.controls) {
        const QString text = Shown(c.text);
        if (text.isEmpty()) continue;
        TextNeed need{QRect(c.x, c.y, c.w, c.h)};
        if (IsLabelKind(c.kind)) {
            need.wrapped = text;
        } else if (c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton) {
            // The box and its spacing are the style's: ask a button of the kind.
            std::unique_ptr<QAbstractButton> probe;
            if (c.kind == ControlKind::CheckBox)
                probe = std::make_unique<QCheckBox>(text);
            else
                probe = std::make_unique<QRadioButton>(text);
            probe->setFont(font);
            need.width = probe->sizeHint().width();
        } else if (const int beside = WidthBesideText(c.kind, style)) {
            need.width = fm.horizontalAdvance(text) + beside;
        } else {
            continue;
        }
        needs.push_back(need);
    }
    return needs;
}

// True when every text fits its control's rectangle at these units.
bool TextsFit(const std::vector<TextNeed>& needs, const QFontMetrics& fm, DialogBaseUnits units) {
    for (const TextNeed& need : needs) {
        const QRect r = MapDialogRect(need.dialogUnits, units);
        if (need.wrapped.isEmpty()) {
            if (need.width > r.width() || fm.height() > r.height() + 2) return false;
            continue;
        }
        // Word-wrapped: every word on a line of its own at most, all lines inside.
        const QRect needed = fm.boundingRect(QRect(0, 0, r.width(), 1 << 20),
                                             Qt::TextWordWrap | Qt::AlignLeft, need.wrapped);
        if (needed.width() > r.width() || needed.height() > r.height()) return false;
    }
    return true;
}

}  // namespace

DialogBaseUnits DialogUnitsFor(const DialogTemplate& t, const QFont& font) {
    const DialogBaseUnits measured = MeasureBaseUnits(font);
    const std::vector<TextNeed> needs = TextNeeds(t, font, QApplication::style());
    const QFontMetrics fm(font);
    // Wider first (that also gives wrapped labels more room per line), then taller; a template
    // whose texts never fit keeps the measured units.
    for (int y = measured.y; y <= 2 * measured.y; ++y)
        for (int x = measured.x; x <= 2 * measured.x; ++x)
            if (TextsFit(needs, fm, {x, y})) return {x, y};
    return measured;
}
