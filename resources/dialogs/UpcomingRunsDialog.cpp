// Upcoming runs: every task's runs in the next seven days, in time order.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
const ControlTemplate kControls[] = {
    {-1, K::Static, "The runs of every task in the next seven days, in time order:", 7, 7, 316, 8,
     StyleNone, GrowWith(100, 0)},
    {IDC_UPCOMING_NOTE, K::Static, "", 7, 17, 316, 18, StyleNone, GrowWith(100, 0)},
    {IDC_UPCOMING_LIST, K::ListView, "", 7, 37, 316, 156, SingleSel, GrowWith(100, 100)},
    {IDC_UPCOMING_CLOSE, K::DefPushButton, "Close", 273, 199, 50, 14, StyleNone,
     MoveWith(100, 100)},
};
}  // namespace

extern const DialogTemplate kUpcomingRunsDialog = {
    IDD_UPCOMING_RUNS, "Upcoming runs", 330, 220, "MS Sans Serif", 8, 0, Resizable, kControls,
};
