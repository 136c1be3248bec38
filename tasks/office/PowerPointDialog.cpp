// The PowerPoint task: a presentation opened, printed or shown by the presentation program.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
// Lays out the PowerPoint form as plain data: the controls, then the template that wraps them.
// COfficeDlg numbers the radio buttons by their order in this table, so None is 0, printing 1 and
// the slide show 2, and BuildArgs picks its switch by that number. Moving a radio row would
// therefore change what a choice does.
const ControlTemplate kControls[] = {
    {-1, K::Static, "Title", 7, 5, 60, 8},
    {IDC_POWERPOINT_TITLE, K::Edit, "", 7, 15, 130, 12},
    {-1, K::Static,
     "Full Path/Filename of your MSPowerPoint Application (eg. /usr/bin/libreoffice)", 7, 32, 286,
     8},
    {IDC_POWERPOINT_PROGRAM, K::Edit, "", 7, 42, 234, 12},
    {IDC_OFFICE_BROWSE_PROGRAM, K::PushButton, "Browse", 245, 41, 48, 14},
    {-1, K::Static, "Full Path/Name of your PowerPoint File (eg. ~/Documents/test.ppt)", 7, 58, 286,
     8},
    {IDC_OFFICE_DOCUMENT, K::Edit, "", 7, 68, 234, 12},
    {IDC_OFFICE_BROWSE_DOCUMENT, K::PushButton, "Browse", 245, 67, 48, 14},
    {-1, K::GroupBox, "Options", 7, 86, 286, 50},
    {IDC_OFFICE_NONE, K::RadioButton, "None (Also use for AutoExec Macro)", 13, 98, 140, 10, Group},
    {IDC_OFFICE_SECOND, K::RadioButton, "Print the presentation", 13, 110, 140, 10},
    {IDC_POWERPOINT_SLIDE_SHOW, K::RadioButton, "Start a Slide Show ", 13, 122, 140, 10},
    {-1, K::GroupBox, "Tips", 7, 142, 286, 24},
    {IDC_POWERPOINT_SCHEDULE, K::PushButton, "Schedule", 7, 172, 50, 14},
    {IDC_POWERPOINT_TEST, K::PushButton, "Test", 66, 172, 50, 14},
    {IDC_POWERPOINT_HELP, K::PushButton, "Help", 125, 172, 50, 14},
    {IDC_OFFICE_CANCEL, K::PushButton, "Cancel", 243, 172, 50, 14},
};
}  // namespace

// Without extern a const object would be local to this file. The lowest buttons end at 172 + 14 =
// 186, which leaves 7 units below them in the height of 193.
extern const DialogTemplate kPowerPointDialog = {
    IDD_POWERPOINT, "PowerPoint", 300, 193, "MS Sans Serif", 8, 0, DialogStyleNone, kControls,
};
