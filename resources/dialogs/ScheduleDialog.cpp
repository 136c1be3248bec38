// The schedule dialog: start, end, repeat and exceptions of a task's schedule, and the next runs
// they give.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
// The order of the rows matters for the radio buttons: Group marks the first button of a set and
// the next one belongs to it. DoDataExchange names just that first button and gets the position in
// the set, so AM must stay before PM (0 and 1) and "Run Every:" before "Single Run". The month
// lists are 100 high because a drop-down's height counts its opened list: 129 + 100 reaches 229,
// far below the Start box, which ends at 152.
const ControlTemplate kControls[] = {
    {-1, K::Static, "Schedule for:", 7, 4, 60, 8},
    {IDC_SCHED_TITLE, K::Edit, "", 7, 14, 118, 12},
    {IDC_SCHED_APPLY, K::PushButton, "Apply", 7, 40, 56, 14},
    {IDC_SCHED_CANCEL, K::PushButton, "Cancel", 69, 40, 56, 14},
    {IDC_SCHED_HELP, K::PushButton, "Help", 7, 60, 56, 14},
    {IDC_SCHED_TODAY, K::PushButton, "Today", 69, 60, 56, 14},
    {IDC_SCHED_CLOCK, K::Clock, "", 160, 0, 151, 15},
    {IDC_SCHED_CALENDAR, K::Calendar, "", 132, 14, 179, 92},

    {IDC_SCHED_GROUP, K::GroupBox, "Schedule", 4, 108, 303, 138},
    // Start row
    {-1, K::GroupBox, "Start", 10, 118, 291, 34},
    {-1, K::Static, "Date:", 44, 131, 20, 8},
    {IDC_SCHED_START_MONTH, K::ComboBox, "", 66, 129, 32, 100},
    {IDC_SCHED_START_DAY, K::Edit, "", 100, 130, 18, 12},
    {IDC_SCHED_START_YEAR, K::Edit, "", 122, 130, 28, 12},
    {-1, K::Static, "Time:", 158, 131, 20, 8},
    {IDC_SCHED_START_HOUR, K::Edit, "", 180, 130, 18, 12},
    {-1, K::Static, ":", 200, 131, 4, 8},
    {IDC_SCHED_START_MINUTE, K::Edit, "", 205, 130, 18, 12},
    {IDC_SCHED_START_AM, K::RadioButton, "AM", 232, 131, 28, 10, Group},
    {IDC_SCHED_START_PM, K::RadioButton, "PM", 263, 131, 28, 10},
    // End row
    {-1, K::GroupBox, "End", 10, 154, 291, 34},
    {IDC_SCHED_END, K::CheckBox, "End?", 14, 167, 28, 10, LeftText},
    {-1, K::Static, "Date:", 44, 167, 20, 8},
    {IDC_SCHED_END_MONTH, K::ComboBox, "", 66, 165, 32, 100},
    {IDC_SCHED_END_DAY, K::Edit, "", 100, 166, 18, 12},
    {IDC_SCHED_END_YEAR, K::Edit, "", 122, 166, 28, 12},
    {-1, K::Static, "Time:", 158, 167, 20, 8},
    {IDC_SCHED_END_HOUR, K::Edit, "", 180, 166, 18, 12},
    {-1, K::Static, ":", 200, 167, 4, 8},
    {IDC_SCHED_END_MINUTE, K::Edit, "", 205, 166, 18, 12},
    {IDC_SCHED_END_AM, K::RadioButton, "AM", 232, 167, 28, 10, Group},
    {IDC_SCHED_END_PM, K::RadioButton, "PM", 263, 167, 28, 10},
    // Repeat and exceptions row
    {-1, K::GroupBox, "Repeat", 10, 190, 291, 52},
    {IDC_SCHED_RUN_EVERY, K::RadioButton, "Run Every:", 16, 203, 50, 10, Group},
    {IDC_SCHED_SINGLE_RUN, K::RadioButton, "Single Run", 16, 224, 50, 10},
    {IDC_SCHED_EVERY, K::Edit, "", 68, 202, 20, 12},
    {IDC_SCHED_UNIT, K::ComboBox, "", 92, 201, 46, 56},
    {IDC_SCHED_EXCEPT, K::CheckBox, "Except:", 146, 203, 40, 10},
    {IDC_SCHED_EXCEPT_LIST, K::ListBox, "", 190, 199, 105, 38, MultipleSel | VScroll},
    // Below the fields: the next runs of what they set, as the fields change.
    {-1, K::Static, "Next runs:", 7, 250, 100, 8},
    {IDC_SCHED_PREVIEW, K::ListBox, "", 4, 260, 303, 50, NoTabStop},
};
}  // namespace

// The size follows from the rows above: the calendar ends at 132 + 179 = 311, the width, and the
// preview list ends at 260 + 50 = 310, which leaves 4 below it. A row added under the preview
// needs a larger height here.
extern const DialogTemplate kScheduleDialog = {
    IDD_SCHEDULE, "Schedule", 311, 314, "MS Sans Serif", 8, 0, DialogStyleNone, kControls,
};
