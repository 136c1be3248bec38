// The web page download task: URL, local file, and the proxy to go through.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
// Widths and positions fit a form 315 units wide: the long fields end at 7 + 301 = 308, as does
// the parameter box at 105 + 203. Server grows by the same 100 that Port moves by, so the gap
// between them (243 to 250) lasts when the window widens. The radio rows must stay together in
// this order, with Group on the first, because the dialog stores the choice as an index: None 0,
// Http 1, Socks 2.
const ControlTemplate kControls[] = {
    {-1, K::Static, "Title", 7, 5, 100, 8},
    {IDC_WEB_TITLE, K::Edit, "", 7, 15, 301, 12, StyleNone, GrowWith(100, 0)},
    {-1, K::Static, "URL to download", 7, 31, 150, 8},
    {IDC_WEB_URL, K::Edit, "", 7, 41, 301, 12, StyleNone, GrowWith(100, 0)},
    {-1, K::Static, "Local file to save as", 7, 57, 150, 8},
    {IDC_WEB_LOCAL_FILE, K::Edit, "", 7, 67, 301, 12, StyleNone, GrowWith(100, 0)},
    {-1, K::GroupBox, "Using Proxy?", 7, 85, 90, 64},
    {IDC_WEB_PROXY_NONE, K::RadioButton, "None", 15, 98, 70, 10, Group},
    {IDC_WEB_PROXY_HTTP, K::RadioButton, "Http", 15, 114, 70, 10},
    {IDC_WEB_PROXY_SOCKS, K::RadioButton, "Socks", 15, 130, 70, 10},
    {-1, K::GroupBox, "Proxy Parameters", 105, 85, 203, 64, StyleNone, GrowWith(100, 0)},
    {-1, K::Static, "Server", 113, 99, 120, 8},
    {IDC_WEB_SERVER, K::Edit, "", 113, 109, 130, 12, StyleNone, GrowWith(100, 0)},
    {-1, K::Static, "Port", 250, 99, 50, 8, StyleNone, MoveWith(100, 0)},
    {IDC_WEB_PORT, K::Edit, "", 250, 109, 50, 12, StyleNone, MoveWith(100, 0)},
    {IDC_WEB_SCHEDULE, K::PushButton, "Schedule", 7, 158, 50, 14, StyleNone, MoveWith(0, 100)},
    {IDC_WEB_TEST, K::PushButton, "Test", 63, 158, 50, 14, StyleNone, MoveWith(0, 100)},
    {IDC_WEB_HELP, K::PushButton, "Help", 119, 158, 50, 14, StyleNone, MoveWith(0, 100)},
    {IDC_WEB_CANCEL, K::PushButton, "Cancel", 258, 158, 50, 14, StyleNone, MoveWith(100, 100)},
};
}  // namespace

// A const at namespace scope is local to its file by default; extern lets other files link to the
// template. The height of 180 leaves 8 units below the buttons, which end at 158 + 14 = 172.
extern const DialogTemplate kWebDownloadDialog = {
    IDD_WEB_DOWNLOAD, "Web Page Download", 315, 180, "MS Sans Serif", 8, 0, Resizable, kControls,
};
