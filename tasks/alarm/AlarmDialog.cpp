// The alarm task: one of four sounds for one of four durations.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
// Lays out the alarm dialog as a fixed table of controls with their texts and positions. The Group
// flag opens a radio group at Rooster and another at 15 Seconds, and the one on the Title label
// closes the durations. The order inside a group is the stored choice: Drip, third of its group,
// is sound 2.
const ControlTemplate kControls[] = {
    {-1, K::GroupBox, "Sound", 7, 5, 82, 72},
    {IDC_ALARM_ROOSTER, K::RadioButton, "Rooster", 15, 18, 66, 10, Group},
    {IDC_ALARM_GONG, K::RadioButton, "Gong", 15, 32, 66, 10},
    {IDC_ALARM_DRIP, K::RadioButton, "Drip", 15, 46, 66, 10},
    {IDC_ALARM_COMPUTER, K::RadioButton, "Computer", 15, 60, 66, 10},
    {-1, K::GroupBox, "Duration", 97, 5, 82, 72},
    {IDC_ALARM_15_SECONDS, K::RadioButton, "15 Seconds", 105, 18, 66, 10, Group},
    {IDC_ALARM_30_SECONDS, K::RadioButton, "30 Seconds", 105, 32, 66, 10},
    {IDC_ALARM_1_MINUTE, K::RadioButton, "1 Minute", 105, 46, 66, 10},
    {IDC_ALARM_2_MINUTES, K::RadioButton, "2 Minutes", 105, 60, 66, 10},
    {-1, K::Static, "Title", 7, 82, 100, 8, Group},
    {IDC_UTILITY_TITLE, K::Edit, "", 7, 92, 172, 12},
    {IDC_UTILITY_SCHEDULE, K::PushButton, "Schedule", 7, 114, 50, 14},
    {IDC_UTILITY_TEST, K::PushButton, "Test", 68, 114, 50, 14},
    {IDC_UTILITY_CANCEL, K::PushButton, "Cancel", 129, 114, 50, 14},
};
}  // namespace

// A const at namespace scope is local to its file, so extern is what lets other files refer to
// this template.
extern const DialogTemplate kAlarmDialog = {
    IDD_ALARM, "Alarms", 186, 135, "MS Sans Serif", 8, 0, DialogStyleNone, kControls,
};
