// The FTP task: one operation against one server.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
// The Group style starts a new set of controls. The six operations form one set and ASCII and
// Binary the next, so choosing a transfer type leaves the operation selected; the check box's
// Group ends the second set. CFtpDlg exchanges each set as a position counted from its first
// radio: Rename File, the fourth, is operation 3. The order of the radios must therefore match the
// stored numbers.
const ControlTemplate kControls[] = {
    {-1, K::Static, "Title:", 7, 9, 30, 8},
    {IDC_FTP_TITLE, K::Edit, "", 40, 7, 130, 12},
    {-1, K::GroupBox, "FTP Parameters", 7, 24, 246, 92},
    {-1, K::Static, "Server Name or IP address", 14, 36, 150, 8},
    {IDC_FTP_SERVER, K::Edit, "", 14, 46, 170, 12},
    {-1, K::Static, "Port", 192, 36, 40, 8},
    {IDC_FTP_PORT, K::Edit, "", 192, 46, 54, 12},
    {-1, K::Static, "Remote Server Path/File", 14, 62, 150, 8},
    {IDC_FTP_REMOTE_FILE, K::Edit, "", 14, 72, 232, 12},
    {-1, K::Static, "Local Path/File", 14, 88, 150, 8},
    {IDC_FTP_LOCAL_FILE, K::Edit, "", 14, 98, 232, 12},
    {-1, K::GroupBox, "Options", 7, 120, 246, 98},
    {IDC_FTP_GET, K::RadioButton, "Get File", 14, 132, 70, 10, Group},
    {IDC_FTP_PUT, K::RadioButton, "Put File", 94, 132, 70, 10},
    {IDC_FTP_DELETE, K::RadioButton, "Delete File", 174, 132, 72, 10},
    {IDC_FTP_RENAME, K::RadioButton, "Rename File (see Help)", 14, 146, 90, 10},
    {IDC_FTP_MAKE_DIR, K::RadioButton, "Create Directory", 108, 146, 66, 10},
    {IDC_FTP_REMOVE_DIR, K::RadioButton, "Remove Directory", 178, 146, 70, 10},
    {IDC_FTP_ASCII, K::RadioButton, "ASCII", 14, 164, 50, 10, Group},
    {IDC_FTP_BINARY, K::RadioButton, "Binary", 70, 164, 50, 10},
    {IDC_FTP_PRIVATE, K::CheckBox, "Private Server", 14, 182, 80, 10, Group},
    {-1, K::Static, "Username", 14, 198, 40, 8},
    {IDC_FTP_USER_NAME, K::Edit, "", 54, 196, 76, 12},
    {-1, K::Static, "Password", 138, 198, 36, 8},
    {IDC_FTP_PASSWORD, K::Edit, "", 174, 196, 72, 12, Password},
    {IDC_FTP_SCHEDULE, K::PushButton, "Schedule", 7, 224, 50, 14},
    {IDC_FTP_TEST, K::PushButton, "TEST", 63, 224, 50, 14},
    {IDC_FTP_HELP, K::PushButton, "HELP", 119, 224, 50, 14},
    {IDC_FTP_CANCEL, K::PushButton, "CANCEL", 203, 224, 50, 14},
};
}  // namespace

// This dialog has no Resizable style and its controls carry no layout, so the positions above are
// final. The frames and the CANCEL button share the right edge 253, inside the width of 260.
extern const DialogTemplate kFtpDialog = {
    IDD_FTP, "FTP Parameters", 260, 245, "MS Sans Serif", 8, 0, DialogStyleNone, kControls,
};
