// The e-mail task: server, sender, subject, recipients in their roles, attachments, message.
// It can be resized: the left column (the fields and the message) and the right one (the two
// lists) share the extra width; the message takes the extra height, the two lists half each.
#include "DialogTemplate.h"
#include "ResourceIds.h"

namespace {
using K = ControlKind;
// The figures are percentages of the extra size. If the dialog gets 100 units wider, the title
// field grows from 160 to 210.
constexpr ControlLayout kLeftField = GrowWith(50, 0);
// Moves by what the server field grows, so the gap of 5 between server and port stays: the field
// then ends at 172 and the port starts at 177.
constexpr ControlLayout kRightOfLeft = MoveWith(50, 0);
// Takes the full extra height: 100 units more turn 145 into 245, and the lower edge goes from 264
// to 364.
constexpr ControlLayout kMessage = GrowWith(50, 100);
constexpr ControlLayout kRightTop = MoveWith(50, 0);
// In order: move right, move down, grow in width, grow in height. With 100 units more width, the
// field goes from 175 to 225 and grows from 117 to 167.
constexpr ControlLayout kRightField = {50, 0, 50, 0};
// The right column both moves and grows by half, so its right edge shifts by the whole extra
// width. The buttons beside it must move by 100 to keep their gap of 4.
constexpr ControlLayout kRightEdge = MoveWith(100, 0);
constexpr ControlLayout kRecipients = {50, 0, 50, 50};
// Everything under the recipients list moves down by the half that the list grows; a smaller share
// would let the list run over it.
constexpr ControlLayout kBelowRecipients = MoveWith(50, 50);
constexpr ControlLayout kBelowRecipientsField = {50, 50, 50, 0};
constexpr ControlLayout kRightEdgeBelowRecipients = MoveWith(100, 50);
// Moves down by half and grows by half, so its lower edge stays level with the message: 181 + 83 =
// 264 at first, 231 + 133 = 364 with 100 units more height.
constexpr ControlLayout kAttachments = {50, 50, 50, 50};
constexpr ControlLayout kBottom = MoveWith(0, 100);
constexpr ControlLayout kBottomRight = MoveWith(100, 100);
// Entries without a layout, such as the "Title:" label, stay at their place and size. Labels carry
// -1 because no code addresses them.
const ControlTemplate kControls[] = {
    {-1, K::Static, "Title:", 7, 5, 100, 8},
    {IDC_EMAIL_TITLE, K::Edit, "", 7, 15, 160, 12, StyleNone, kLeftField},
    {-1, K::Static, "Server:", 7, 31, 100, 8},
    {IDC_EMAIL_SERVER, K::Edit, "", 7, 41, 115, 12, StyleNone, kLeftField},
    {-1, K::Static, "Port:", 127, 31, 40, 8, StyleNone, kRightOfLeft},
    {IDC_EMAIL_PORT, K::Edit, "", 127, 41, 40, 12, StyleNone, kRightOfLeft},
    {-1, K::Static, "Subject:", 7, 57, 100, 8},
    {IDC_EMAIL_SUBJECT, K::Edit, "", 7, 67, 160, 12, StyleNone, kLeftField},
    {-1, K::Static, "From: (valid email address required)", 7, 83, 160, 8, StyleNone, kLeftField},
    {IDC_EMAIL_FROM, K::Edit, "", 7, 93, 160, 12, StyleNone, kLeftField},
    {-1, K::Static, "Message", 7, 109, 100, 8},
    {IDC_EMAIL_MESSAGE, K::Edit, "", 7, 119, 160, 145, Multiline | WantReturn | VScroll, kMessage},
    {-1, K::Static, "Recipients:", 175, 6, 45, 8, StyleNone, kRightTop},
    {IDC_EMAIL_KIND, K::ComboBox, "", 222, 2, 40, 30, StyleNone, kRightTop},
    {IDC_EMAIL_RECIPIENT, K::Edit, "", 175, 19, 117, 12, StyleNone, kRightField},
    {IDC_EMAIL_ADD_RECIPIENT, K::PushButton, "Add", 296, 18, 32, 14, StyleNone, kRightEdge},
    {-1, K::Static, "Recipients List Display Box", 175, 35, 117, 8, StyleNone, kRightField},
    {IDC_EMAIL_RECIPIENTS, K::ListBox, "", 175, 45, 117, 75, VScroll, kRecipients},
    {IDC_EMAIL_REMOVE_RECIPIENT, K::PushButton, "Remove", 296, 45, 32, 14, StyleNone, kRightEdge},
    {-1, K::Static, "Attachments:", 175, 127, 117, 8, StyleNone, kBelowRecipients},
    {IDC_EMAIL_ATTACHMENT, K::Edit, "", 175, 137, 117, 12, StyleNone, kBelowRecipientsField},
    {IDC_EMAIL_BROWSE, K::PushButton, "Browse", 175, 153, 40, 14, StyleNone, kBelowRecipients},
    {IDC_EMAIL_ADD_ATTACHMENT, K::PushButton, "Add", 219, 153, 40, 14, StyleNone, kBelowRecipients},
    {-1, K::Static, "Attachments List Display Box", 175, 171, 117, 8, StyleNone,
     kBelowRecipientsField},
    {IDC_EMAIL_ATTACHMENTS, K::ListBox, "", 175, 181, 117, 83, VScroll, kAttachments},
    {IDC_EMAIL_REMOVE_ATTACHMENT, K::PushButton, "Remove", 296, 181, 32, 14, StyleNone,
     kRightEdgeBelowRecipients},
    {IDC_EMAIL_SCHEDULE, K::PushButton, "Schedule", 7, 271, 50, 14, StyleNone, kBottom},
    {IDC_EMAIL_TEST, K::PushButton, "Test", 63, 271, 50, 14, StyleNone, kBottom},
    {IDC_EMAIL_HELP, K::PushButton, "Help", 119, 271, 50, 14, StyleNone, kBottom},
    {IDC_EMAIL_CANCEL, K::PushButton, "Cancel", 278, 271, 50, 14, StyleNone, kBottomRight},
};
}  // namespace

// The extern gives the template external linkage, which a const at namespace scope does not have
// by itself.
extern const DialogTemplate kEmailDialog = {
    IDD_EMAIL, "Email", 335, 290, "MS Sans Serif", 8, 0, Resizable, kControls,
};
