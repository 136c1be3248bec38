// Dialog units: a template's coordinates scale with the dialog font. One horizontal unit is a
// quarter of the font's average character width, one vertical unit an eighth of its height.
#pragma once

#include <QFont>
#include <QRect>

struct DialogTemplate;

struct DialogBaseUnits {
    int x;  // average character width in pixels
    int y;  // character height in pixels
};

// The base units of a font, measured the way the template coordinates were drawn: the average
// width of the 52 Latin letters, rounded, and the line height.
DialogBaseUnits MeasureBaseUnits(const QFont& font);

// Converts a rectangle in dialog units to pixels. The corners are converted (rounded to the
// nearest pixel), so adjacent controls stay adjacent.
QRect MapDialogRect(const QRect& dialogUnits, DialogBaseUnits units);

// The font a template's dialog is laid out with: the desktop's font at the desktop's size (the
// application font, which follows the desktop's settings), so that every dialog scales with it.
QFont DialogFont(const DialogTemplate& t);

// The base units a template's dialog is laid out in, in `font`: those of the font, widened (and
// made taller) until every control's text fits its rectangle. The templates were drawn for one
// font; another font's letters keep other proportions to its average width.
DialogBaseUnits DialogUnitsFor(const DialogTemplate& t, const QFont& font);
