// The computer configuration: the wake delay in seconds, whether Vantrell starts at login, and
// whether daily and weekly tasks keep their clock time.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
const ControlTemplate kControls[] = {
    {IDC_CONFIG_CANCEL, K::PushButton, "Cancel", 71, 4, 50, 14},
    {IDC_CONFIG_DELAY, K::Edit, "", 78, 73, 26, 15},
    {IDC_CONFIG_HELP, K::PushButton, "Help", 133, 4, 50, 14},
    {-1, K::Static,
     "This is the delay time in seconds between waking up your computer and running a task. 1 to 5 "
     "seconds should be sufficient for most users\n                    Please see Help for "
     "details.",
     9, 30, 171, 34},
    {IDC_CONFIG_APPLY, K::PushButton, "Apply", 9, 4, 50, 14},
    // One row of our own below the delay: the autostart entry.
    {IDC_CONFIG_START_AT_LOGIN, K::CheckBox, "Start Vantrell when I log in", 9, 95, 170, 10},
    // The rule for daily and weekly runs across daylight-saving changes; the text is too long
    // for one line, so it stands in a label beside the box.
    {IDC_CONFIG_KEEP_CLOCK_TIME, K::CheckBox, "", 9, 110, 10, 10},
    {-1, K::Static, "Daily and weekly tasks keep their clock time when daylight saving changes", 21,
     110, 158, 18},
};
}  // namespace

extern const DialogTemplate kComputerConfigDialog = {
    IDD_COMPUTER_CONFIG, "Computer Configuration", 186, 132, "MS Sans Serif", 8, 0, DialogStyleNone,
    kControls,
};
