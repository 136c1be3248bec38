// The list export dialog: the path of the task-list file or of the activity-log file.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
const ControlTemplate kControls[] = {
    {IDC_SAVE_TASK_LIST_PATH, K::Edit, "", 73, 40, 158, 14},
    {IDC_SAVE_ACTIVITY_PATH, K::Edit, "", 79, 82, 153, 16},
    {-1, K::Static, "Path/File to save as", 81, 70, 64, 8},
    {-1, K::Static, "Path/File to save as", 77, 27, 64, 8},
    {IDC_SAVE_LISTS_SAVE, K::PushButton, "Save", 51, 0, 38, 13},
    {IDC_SAVE_LISTS_CANCEL, K::PushButton, "Cancel", 110, 0, 38, 13},
    {-1, K::Static, "Save Task List", 13, 42, 54, 10},
    {-1, K::Static, "Save Activity Log", 18, 84, 61, 11},
};
}  // namespace

extern const DialogTemplate kSaveListsDialog = {
    IDD_SAVE_LISTS, "Save Dialog", 233, 98, "MS Sans Serif", 8, 0, DialogStyleNone, kControls,
};
