// The advanced archive task: a dated directory, or a file copied or moved under a dated name.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
// Lays out the advanced archive form, with three radio groups: the operation, the basis of the new
// name and the basis of the subdirectory name. A button's position in its group is the number that
// is stored and later chosen by at run time, so reordering buttons changes what saved tasks mean.
// For example, Current Time is third in its group, number 2, for which DatedName gives the
// "1307Mar19-99" form. The subdirectory group has just the month and date rules, numbers 0 and 1.
const ControlTemplate kControls[] = {
    {-1, K::Static, "Title", 7, 5, 60, 8},
    {IDC_ARCHIVE_TITLE, K::Edit, "", 7, 15, 130, 12},
    {-1, K::Static, "Please see help before using this feature", 145, 13, 94, 18},
    {-1, K::Static, "Parent File or Directory", 7, 32, 120, 8},
    {IDC_ARCHIVE_SOURCE, K::Edit, "", 7, 42, 184, 12},
    {IDC_ARCHIVE_BROWSE_SOURCE, K::PushButton, "browse", 195, 41, 44, 14},
    {-1, K::Static, "Directory for Target File", 7, 58, 120, 8},
    {IDC_ARCHIVE_TARGET, K::Edit, "", 7, 68, 184, 12},
    {IDC_ARCHIVE_BROWSE_TARGET, K::PushButton, "browse", 195, 67, 44, 14},
    {-1, K::Static, "Tip:", 7, 85, 18, 8},
    {-1, K::Static, "To select a directory, use browse, and select any file within directory", 27,
     85, 212, 16},
    {-1, K::GroupBox, "Options", 7, 103, 232, 24},
    {IDC_ARCHIVE_CREATE_DIR, K::RadioButton, "Create Directory", 13, 113, 72, 10, Group},
    {IDC_ARCHIVE_COPY, K::RadioButton, "Copy Files", 89, 113, 60, 10},
    {IDC_ARCHIVE_MOVE, K::RadioButton, "Move/Rename File", 153, 113, 82, 10},
    {-1, K::GroupBox, "Name of New File/Dir to be based on :", 7, 131, 232, 45},
    {IDC_ARCHIVE_NAME_MONTH, K::RadioButton, "Current Month (ex: Mar99)", 13, 142, 150, 10, Group},
    {IDC_ARCHIVE_NAME_DATE, K::RadioButton, "Current Date (ex: Mar19-99)", 13, 152, 150, 10},
    {IDC_ARCHIVE_NAME_TIME, K::RadioButton, "Current Time (ex: 1307Mar19-99)", 13, 162, 150, 10},
    {-1, K::GroupBox, "Copy target file into subdirectory", 7, 180, 232, 47},
    {IDC_ARCHIVE_SUBDIR, K::CheckBox, "Subdirectory name is based on:", 13, 191, 150, 10},
    {IDC_ARCHIVE_SUBDIR_MONTH, K::RadioButton, "Current Month (ex: Mar99)", 25, 202, 150, 10,
     Group},
    {IDC_ARCHIVE_SUBDIR_DATE, K::RadioButton, "Current Date (ex: Mar19-99)", 25, 213, 150, 10},
    {IDC_ARCHIVE_SCHEDULE, K::PushButton, "Schedule", 7, 233, 50, 14},
    {IDC_ARCHIVE_TEST, K::PushButton, "Test", 63, 233, 50, 14},
    {IDC_ARCHIVE_HELP, K::PushButton, "Help", 119, 233, 50, 14},
    {IDC_ARCHIVE_CANCEL, K::PushButton, "Cancel", 189, 233, 50, 14},
};
}  // namespace

// The size follows from the controls: the right edge is at 7 + 232 = 239, leaving a margin of 7 in
// a width of 246, and the buttons end at 233 + 14 = 247 in a height of 253. A control added below
// them needs a larger height.
extern const DialogTemplate kAdvArchiveDialog = {
    IDD_ADV_ARCHIVE, "Advanced Archive", 246, 253, "MS Sans Serif", 8, 0,
    DialogStyleNone, kControls,
};
