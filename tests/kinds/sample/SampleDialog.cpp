// The sample kind's dialog: a title and a note.
#include "SampleKind.h"

namespace {
using K = ControlKind;
const ControlTemplate kControls[] = {
    {-1, K::Static, "Title:", 7, 9, 30, 8},
    {IDC_SAMPLE_TITLE, K::Edit, "", 40, 7, 130, 12},
    {-1, K::Static, "Note:", 7, 27, 30, 8},
    {IDC_SAMPLE_NOTE, K::Edit, "", 40, 25, 130, 12},
    {IDC_SAMPLE_SCHEDULE, K::PushButton, "Schedule", 7, 45, 50, 14},
    {IDC_SAMPLE_CANCEL, K::PushButton, "Cancel", 120, 45, 50, 14},
};
}  // namespace

extern const DialogTemplate kSampleDialog = {
    IDD_SAMPLE, "Sample Parameters", 180, 66, "MS Sans Serif", 8, 0, DialogStyleNone, kControls,
};
