// The main window.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
// The calendar and the clock reach the right edge: 138 + 145 and 137 + 146 both give the dialog's
// width of 283. The bottom buttons start at 235 and are 18 high, so they end at 253, the dialog's
// height.
const ControlTemplate kControls[] = {
    {57670, K::PushButton, "&Help", 7, 81, 32, 16},
    {IDC_CALENDAR, K::Calendar, "", 138, 18, 145, 93},
    {IDC_TODAY, K::PushButton, "&Today", 99, 81, 35, 16},
    {IDC_DELETE, K::PushButton, "Delete", 0, 235, 33, 18},
    {IDC_SUSPEND, K::PushButton, "Suspend", 35, 235, 40, 18},
    {IDC_STOP_ALL, K::PushButton, "Stop all", 245, 235, 37, 18},
    {IDC_RESUME_ALL, K::PushButton, "Resume all", 193, 235, 50, 18},
    {IDC_SCHEDULE, K::PushButton, "Schedule", 77, 235, 41, 18},
    {IDC_SYSTEM_MESSAGES, K::CenteredStatic, "System Messages:", 0, 3, 138, 70},
    {-1, K::Static, "Task Schedule", 0, 158, 84, 8},
    {-1, K::Static, "Activity log", 0, 102, 42, 9},
    {IDC_ACTIVITY_LOG, K::ListBox, "", 0, 111, 283, 40, VScroll},
    {IDC_CLEAR_LOG, K::PushButton, "Clear &log", 50, 81, 38, 16},
    {IDC_TASK_LIST, K::ListView, "List1", 0, 165, 283, 68, SingleSel},
    {IDC_EDIT, K::PushButton, "Edit", 120, 235, 29, 18},
    {IDC_REFRESH, K::PushButton, "Refresh", 151, 235, 40, 18},
    {IDC_CLOCK, K::Clock, "", 137, 3, 146, 15},
};
}  // namespace

// Carries the same id as kMainWindowDialog and the same control positions, but no layouts and no
// Resizable, so the id alone does not tell the two templates apart.
extern const DialogTemplate kDialog102 = {
    IDD_VANTRELL_DIALOG, "Vantrell", 283, 253, "MS Sans Serif", 8, IDR_MAIN_MENU, MinimizeBox,
    kControls,
};
