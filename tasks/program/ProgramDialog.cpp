// The program-or-file task: a program to start, or a file to open, with its command line.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
// Lays out the form for a program or file as plain data, with its template below. CProgramDlg ties
// its handlers and fields to these rows by control id, and the unlabelled check box beside the
// command line switches that field on and off.
const ControlTemplate kControls[] = {
    {-1, K::Static, "Title", 7, 5, 100, 8},
    {IDC_PROGRAM_TITLE, K::Edit, "", 7, 15, 150, 12},
    {-1, K::Static, "Full Path/Filename of a) program to execute or b) file to open", 7, 33, 273,
     8},
    {IDC_PROGRAM_PATH, K::Edit, "", 7, 43, 220, 12},
    {IDC_PROGRAM_BROWSE, K::PushButton, "Browse", 232, 42, 48, 14},
    {-1, K::Static, "Command Line ", 7, 61, 100, 8},
    {IDC_PROGRAM_CMDLINE, K::Edit, "", 7, 71, 220, 12},
    {IDC_PROGRAM_CMDLINE_ON, K::CheckBox, "", 232, 72, 12, 10},
    {IDC_PROGRAM_SCHEDULE, K::PushButton, "Schedule", 7, 94, 50, 14},
    {IDC_PROGRAM_TEST, K::PushButton, "Test", 63, 94, 50, 14},
    {IDC_PROGRAM_HELP, K::PushButton, "Help", 119, 94, 50, 14},
    {IDC_PROGRAM_CANCEL, K::PushButton, "Cancel", 230, 94, 50, 14},
    {-1, K::Static,
     "Tip: if commandline is a path with spaces, enclose path in quotes : \"/home/me/My "
     "Documents/...\"",
     7, 120, 273, 24},
};
}  // namespace

// The extern makes the const object visible to other files. The widest rows end at 7 + 273 = 280,
// which leaves 7 units of the 287.
extern const DialogTemplate kProgramDialog = {
    IDD_PROGRAM, "Programs or Files", 287, 158, "MS Sans Serif", 8, 0, DialogStyleNone, kControls,
};
