// The Word task: a document opened by the word processor, with a macro by switch.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
// Lays out the Word form as plain data, with its template below. The radio buttons count from 0 in
// table order, so Run Macro is option 1, the value that enables the macro field and adds the /m
// switch. A radio row put between the two would break both.
const ControlTemplate kControls[] = {
    {-1, K::Static, "Title", 7, 5, 60, 8},
    {IDC_WORD_TITLE, K::Edit, "", 7, 15, 130, 12},
    {-1, K::Static, "Full Path/Filename of your MSWord Application (eg. /usr/bin/libreoffice)", 7,
     32, 286, 8},
    {IDC_WORD_PROGRAM, K::Edit, "", 7, 42, 234, 12},
    {IDC_OFFICE_BROWSE_PROGRAM, K::PushButton, "Browse", 245, 41, 48, 14},
    {-1, K::Static, "Full Path/Name of your Word File (eg. ~/Documents/test.doc)", 7, 58, 286, 8},
    {IDC_OFFICE_DOCUMENT, K::Edit, "", 7, 68, 234, 12},
    {IDC_OFFICE_BROWSE_DOCUMENT, K::PushButton, "Browse", 245, 67, 48, 14},
    {-1, K::GroupBox, "Options", 7, 86, 286, 38},
    {IDC_OFFICE_NONE, K::RadioButton, "None (Also use for AutoExec Macro)", 13, 98, 140, 10, Group},
    {IDC_OFFICE_SECOND, K::RadioButton, "Run Macro", 13, 110, 140, 10},
    {IDC_OFFICE_MACRO, K::Edit, "", 156, 108, 131, 12, Group},
    {-1, K::GroupBox, "Tips", 7, 130, 286, 24},
    {IDC_WORD_SCHEDULE, K::PushButton, "Schedule", 7, 160, 50, 14},
    {IDC_WORD_TEST, K::PushButton, "Test", 66, 160, 50, 14},
    {IDC_WORD_HELP, K::PushButton, "Help", 125, 160, 50, 14},
    {IDC_OFFICE_CANCEL, K::PushButton, "Cancel", 243, 160, 50, 14},
};
}  // namespace

// The extern gives this const object external linkage. The bottom buttons end at 160 + 14 = 174, 7
// units short of the height of 181.
extern const DialogTemplate kWordDialog = {
    IDD_WORD, "MSWord Parameters", 300, 181, "MS Sans Serif", 8, 0, DialogStyleNone, kControls,
};
