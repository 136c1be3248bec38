// The basic archive task: one file operation on a source and a target.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
// Lays out the basic archive form: title, source, target, an overwrite choice and one group of six
// operations. Read row by row, the radios follow the operation numbers of BasicArchiveParams, from
// Copy File as 0 to Create Dir as 5. The advanced form shares several control ids but numbers its
// operations differently: copy is 0 here and 1 there. The overwrite box matters only to a copy, as
// RunBasicArchive passes it to no other operation.
const ControlTemplate kControls[] = {
    {-1, K::Static, "Title", 7, 5, 60, 8},
    {IDC_ARCHIVE_TITLE, K::Edit, "", 7, 15, 130, 12},
    {-1, K::Static, "Source File or Dir", 7, 32, 120, 8},
    {IDC_ARCHIVE_SOURCE, K::Edit, "", 7, 42, 190, 12},
    {IDC_ARCHIVE_BROWSE_SOURCE, K::PushButton, "browse", 201, 41, 44, 14},
    {-1, K::Static, "Target File ", 7, 58, 120, 8},
    {IDC_ARCHIVE_TARGET, K::Edit, "", 7, 68, 190, 12},
    {IDC_ARCHIVE_BROWSE_TARGET, K::PushButton, "browse", 201, 67, 44, 14},
    {IDC_ARCHIVE_NO_OVERWRITE, K::CheckBox, "Do not overwrite if Target File Exists", 7, 84, 180,
     10},
    {-1, K::GroupBox, "Options", 7, 98, 238, 40},
    {IDC_ARCHIVE_COPY, K::RadioButton, "Copy File", 13, 110, 70, 10, Group},
    {IDC_ARCHIVE_CREATE_FILE, K::RadioButton, "Create File", 88, 110, 70, 10},
    {IDC_ARCHIVE_DELETE, K::RadioButton, "Delete File", 163, 110, 70, 10},
    {IDC_ARCHIVE_MOVE, K::RadioButton, "Move File", 13, 124, 70, 10},
    {IDC_ARCHIVE_RENAME, K::RadioButton, "Rename FIle", 88, 124, 70, 10},
    {IDC_ARCHIVE_CREATE_DIR, K::RadioButton, "Create Dir", 163, 124, 70, 10},
    {IDC_ARCHIVE_SCHEDULE, K::PushButton, "Schedule", 7, 144, 50, 14},
    {IDC_ARCHIVE_TEST, K::PushButton, "Test", 63, 144, 50, 14},
    {IDC_ARCHIVE_HELP, K::PushButton, "Help", 119, 144, 50, 14},
    {IDC_ARCHIVE_CANCEL, K::PushButton, "Cancel", 195, 144, 50, 14},
};
}  // namespace

// The width of 252 leaves a margin of 7 beyond the right edge of the controls, 201 + 44 = 245.
extern const DialogTemplate kBasicArchiveDialog = {
    IDD_BASIC_ARCHIVE, "Basic Archive", 252, 162, "MS Sans Serif", 8, 0, DialogStyleNone, kControls,
};
