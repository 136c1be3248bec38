// The reminder task: a message shown in a window of its own.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
const ControlTemplate kControls[] = {
    {-1, K::Static, "Title", 7, 5, 100, 8},
    {IDC_UTILITY_TITLE, K::Edit, "", 7, 15, 172, 12},
    {-1, K::Static, "Reminder Message", 7, 31, 80, 8},
    {IDC_REMINDER_COUNT, K::RightStatic, "", 89, 31, 90, 8},
    // Enter closes the dialog as everywhere; Ctrl+Enter makes a new line.
    {IDC_REMINDER_MESSAGE, K::Edit, "", 7, 41, 172, 62, Multiline | VScroll},
    {IDC_UTILITY_SCHEDULE, K::PushButton, "Schedule", 7, 110, 50, 14},
    {IDC_UTILITY_TEST, K::PushButton, "Test", 68, 110, 50, 14},
    {IDC_UTILITY_CANCEL, K::PushButton, "Cancel", 129, 110, 50, 14},
};
}  // namespace

extern const DialogTemplate kReminderDialog = {
    IDD_REMINDER, "Reminder Message", 186, 130, "MS Sans Serif", 8, 0, DialogStyleNone, kControls,
};
