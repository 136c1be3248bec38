#include "DialogUnits.h"

#include "DialogTemplate.h"

#include <QApplication>
#include <QFontMetrics>

namespace {
// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c)
{
    const long long p = static_cast<long long>(a) * b;
    const long long q = p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c);
    return static_cast<int>(q);
}
}  // namespace

DialogBaseUnits MeasureBaseUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    const int width =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(width / 26 + 1) / 2, fm.height()};
}

QRect MapDialogRect(const QRect& du, DialogBaseUnits units)
{
    const int left = MulDiv(du.x(), units.x, 4);
    const int top = MulDiv(du.y(), units.y, 8);
    const int right = MulDiv(du.x() + du.width(), units.x, 4);
    const int bottom = MulDiv(du.y() + du.height(), units.y, 8);
    return {left, top, right - left, bottom - top};
}

QFont DialogFont(const DialogTemplate& t)
{
    QFont font = QApplication::font();
    if (t.fontPointSize > 0)
        font.setPointSize(t.fontPointSize);
    return font;
}
