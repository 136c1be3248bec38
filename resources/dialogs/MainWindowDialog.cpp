// The main window. It can be resized: the activity log and the task list share the extra room,
// the calendar and the clock stay against the right edge, the buttons against their edges.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
constexpr ControlLayout kBottom = MoveWith(0, 100);
constexpr ControlLayout kBottomRight = MoveWith(100, 100);
constexpr ControlLayout kRight = MoveWith(100, 0);
// Of the extra height, the log gets 40 % and the task list below it 60 %.
constexpr ControlLayout kLog = GrowWith(100, 40);
constexpr ControlLayout kBelowLog = MoveWith(0, 40);
constexpr ControlLayout kTaskList = {0, 40, 100, 60};
const ControlTemplate kControls[] = {
    {57670, K::PushButton, "&Help", 7, 81, 32, 16},
    {IDC_CALENDAR, K::Calendar, "", 138, 18, 145, 93, StyleNone, kRight},
    {IDC_TODAY, K::PushButton, "&Today", 99, 81, 35, 16},
    {IDC_DELETE, K::PushButton, "Delete", 0, 235, 33, 18, StyleNone, kBottom},
    {IDC_SUSPEND, K::PushButton, "Suspend", 35, 235, 40, 18, StyleNone, kBottom},
    {IDC_STOP_ALL, K::PushButton, "Stop all", 245, 235, 37, 18, StyleNone, kBottomRight},
    {IDC_RESUME_ALL, K::PushButton, "Resume all", 193, 235, 50, 18, StyleNone, kBottomRight},
    {IDC_SCHEDULE, K::PushButton, "Schedule", 77, 235, 41, 18, StyleNone, kBottom},
    {IDC_SYSTEM_MESSAGES, K::CenteredStatic, "System Messages:", 0, 3, 138, 70, StyleNone,
     GrowWith(100, 0)},
    {-1, K::Static, "Task Schedule", 0, 158, 84, 8, StyleNone, kBelowLog},
    {-1, K::Static, "Activity log", 0, 102, 42, 9},
    {IDC_ACTIVITY_LOG, K::ListBox, "", 0, 111, 283, 40, VScroll, kLog},
    {IDC_CLEAR_LOG, K::PushButton, "Clear &log", 50, 81, 38, 16},
    {IDC_TASK_LIST, K::ListView, "List1", 0, 165, 283, 68, SingleSel, kTaskList},
    {IDC_EDIT, K::PushButton, "Edit", 120, 235, 29, 18, StyleNone, kBottom},
    {IDC_REFRESH, K::PushButton, "Refresh", 151, 235, 40, 18, StyleNone, kBottom},
    {IDC_CLOCK, K::Clock, "", 137, 3, 146, 15, StyleNone, kRight},
};
}  // namespace

extern const DialogTemplate kMainWindowDialog = {
    IDD_VANTRELL_DIALOG,     "Vantrell", 283, 253, "MS Sans Serif", 8, IDR_MAIN_MENU,
    MinimizeBox | Resizable, kControls,
};
