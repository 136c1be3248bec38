// Names of the controls for assistive technology (screen readers over AT-SPI). Buttons, check
// boxes and radio buttons are named by their own text; a field, list or calendar by the label
// the template puts beside it, or by a name of its own (AccessibleNameOf) where the label is
// shared or missing.
#pragma once

struct ControlTemplate;
struct DialogTemplate;
class QWidget;

// Names a control of the template: a field (and a button without text of its own) by the label
// the template puts on its left on the same line, or else just above it.
void NameControl(const DialogTemplate& t, const ControlTemplate& c, QWidget* w);
