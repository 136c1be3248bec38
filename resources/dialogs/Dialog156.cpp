// The computer configuration: the wake delay in seconds.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
// The adjacent literals of the long label join into one string; its \n starts a second line, which
// the spaces after it indent.
const ControlTemplate kControls[] = {
    {IDC_CONFIG_CANCEL, K::PushButton, "Cancel", 71, 4, 50, 14},
    {IDC_CONFIG_DELAY, K::Edit, "", 78, 73, 26, 15},
    {IDC_CONFIG_HELP, K::PushButton, "Help", 133, 4, 50, 14},
    {-1, K::Static,
     "This is the delay time in seconds between waking up your computer and running a task. 1 to 5 "
     "seconds should be sufficient for most users\n                    Please see Help for details.",
     9, 30, 171, 34},
    {IDC_CONFIG_APPLY, K::PushButton, "Apply", 9, 4, 50, 14},
};
}  // namespace

// Shares its id with kComputerConfigDialog, which is 132 high instead of 95 to hold two more rows.
extern const DialogTemplate kDialog156 = {
    IDD_COMPUTER_CONFIG, "Computer Configuration", 186, 95, "MS Sans Serif", 8, 0, DialogStyleNone,
    kControls,
};
