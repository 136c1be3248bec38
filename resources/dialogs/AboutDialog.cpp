// The About box.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
// Each row gives id, kind, text, x, y, width and height. The two labels share id -1, so an id
// lookup cannot tell them apart.
const ControlTemplate kControls[] = {
    {-1, K::Static, "Vantrell Version 2.1.1", 40, 10, 119, 8},
    {-1, K::Static, "A task scheduler for Linux", 40, 25, 119, 8},
    {1, K::DefPushButton, "OK", 178, 7, 32, 14, Group},
};
}  // namespace

extern const DialogTemplate kAboutDialog = {
    IDD_ABOUTBOX, "About Vantrell", 217, 55, "MS Sans Serif", 8, 0, DialogStyleNone, kControls,
};
