// The Access task: a database opened by the database program, with a macro, compact or repair.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
// Lays out the dialog as a table of id, kind, text, x, y, width and height, with -1 for the labels
// and frames that carry no id of their own. Group opens a run of controls: the four radio buttons
// form one choice because the flag stands on the first of them and next on the macro field, which
// closes the run, so a new option belongs between those two entries. The macro field starts at x
// 156, just past the buttons' right edge at 13 + 140 = 153.
const ControlTemplate kControls[] = {
    {-1, K::Static, "Title", 7, 5, 60, 8},
    {IDC_ACCESS_TITLE, K::Edit, "", 7, 15, 130, 12},
    {-1, K::Static, "Full Path/Filename of your MSAccess Application (eg. /usr/bin/libreoffice)", 7,
     32, 286, 8},
    {IDC_ACCESS_PROGRAM, K::Edit, "", 7, 42, 234, 12},
    {IDC_OFFICE_BROWSE_PROGRAM, K::PushButton, "Browse", 245, 41, 48, 14},
    {-1, K::Static, "Full Path/Name of Access Database (eg. ~/Documents/test.mdb)", 7, 58, 286, 8},
    {IDC_OFFICE_DOCUMENT, K::Edit, "", 7, 68, 234, 12},
    {IDC_OFFICE_BROWSE_DOCUMENT, K::PushButton, "Browse", 245, 67, 48, 14},
    {-1, K::GroupBox, "Options", 7, 86, 286, 62},
    {IDC_OFFICE_NONE, K::RadioButton, "None (Also use for AutoExec Macro)", 13, 98, 140, 10, Group},
    {IDC_OFFICE_SECOND, K::RadioButton, "Run Macro", 13, 110, 140, 10},
    {IDC_ACCESS_COMPACT, K::RadioButton, "Compact Database", 13, 122, 140, 10},
    {IDC_ACCESS_REPAIR, K::RadioButton, "Repair Database", 13, 134, 140, 10},
    {IDC_OFFICE_MACRO, K::Edit, "", 156, 108, 131, 12, Group},
    {-1, K::GroupBox, "Tips", 7, 154, 286, 63},
    {-1, K::Static,
     "1. In your macro use \"Set Warnings = No\" as your first line to eliminate dialog boxes.", 13,
     165, 274, 16},
    {-1, K::Static,
     "2. In your macro, add a last line using \"Quit\" with the \"save all\" option, to "
     "automatically close Access after macro runs.",
     13, 182, 274, 16},
    {-1, K::Static, "3. The Run Macro, Compact and Repair options will bypass any AutoExec macro.",
     13, 199, 274, 16},
    {IDC_ACCESS_SCHEDULE, K::PushButton, "Schedule", 7, 223, 50, 14},
    {IDC_ACCESS_TEST, K::PushButton, "Test", 66, 223, 50, 14},
    {IDC_ACCESS_HELP, K::PushButton, "Help", 125, 223, 50, 14},
    {IDC_OFFICE_CANCEL, K::PushButton, "Cancel", 243, 223, 50, 14},
};
}  // namespace

// A const object at namespace scope is local to its source file by default; extern lets other
// files link to this one. The size must enclose the table's outermost controls: 245 + 48 = 293 of
// 300 across and 223 + 14 = 237 of 244 down, a margin of 7 each way.
extern const DialogTemplate kAccessDialog = {
    IDD_ACCESS, "MSAcess97 Parameters", 300, 244, "MS Sans Serif", 8, 0, DialogStyleNone, kControls,
};
