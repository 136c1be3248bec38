// Dialog templates as data: every dialog's caption, size, font and controls in dialog units.
// CDialog (ui/) builds its child widgets from these; code finds the controls by their ids.
//
// Adding a dialog: write <Name>Dialog.cpp defining `extern const DialogTemplate k<Name>Dialog`,
// in dialogs/ for the program's own dialogs or in the task kind's folder under tasks/; the build
// finds it by its name.
#pragma once

#include <span>

enum class ControlKind {
    PushButton,
    DefPushButton,  // the button Enter presses when no other push button has the focus
    Edit,
    Static,  // left-aligned, word-wrapped label
    CenteredStatic,
    RightStatic,
    CheckBox,
    RadioButton,  // a group runs from a radio with the Group style over the radios after it
    GroupBox,     // only a frame: it does not own the controls drawn inside it
    ComboBox,     // drop-down list (not editable); h is the height of the open list
    ListBox,
    ListView,  // report style: columns and rows
    Calendar,  // month calendar
    Clock,     // a label the owner feeds with the time
    DateTime,  // date/time picker
};

// The three kinds of label.
constexpr bool IsLabelKind(ControlKind kind) {
    return kind == ControlKind::Static || kind == ControlKind::CenteredStatic ||
           kind == ControlKind::RightStatic;
}

// Style bits; the defaults of each kind (tab stop, focus) come from the kind itself.
enum ControlStyle : unsigned {
    StyleNone = 0,
    Disabled = 1u << 0,
    Hidden = 1u << 1,
    Group = 1u << 2,       // starts a new group (radio groups end at the next Group)
    NoTabStop = 1u << 3,   // leave out of the Tab order (push buttons, edits, ... are in it)
    TabStop = 1u << 4,     // put into the Tab order (radios only have it on their first)
    Password = 1u << 5,    // edit: masks the input
    Multiline = 1u << 6,   // edit: several lines
    WantReturn = 1u << 7,  // multiline edit: Enter makes a new line instead of closing
    ReadOnly = 1u << 8,    // edit
    Number = 1u << 9,      // edit: digits only
    VScroll = 1u << 10,
    MultipleSel = 1u << 11,  // list box: a click toggles an item
    Sort = 1u << 12,         // list box, combo box: keep items sorted
    SingleSel = 1u << 13,    // list view: one row at a time
    LeftText = 1u << 14,     // check box: text on the left of the box
};

// How a control of a Resizable dialog follows the dialog when it is larger than its template:
// of the extra width and height, the control moves its left and top edges by moveX and moveY
// percent and grows by sizeX and sizeY percent. The default keeps it where the template puts it
// (against the top and left edges).
//
// The rule of one dialog is the set of these on its controls. Typical entries:
//   a list that takes all extra room          {0, 0, 100, 100}   (GrowWith(100, 100))
//   buttons along the bottom edge             {0, 100, 0, 0}     (MoveWith(0, 100))
//   a button in the bottom right corner       {100, 100, 0, 0}   (MoveWith(100, 100))
//   two lists stacked, sharing extra height   upper {0, 0, 100, 40}; lower {0, 40, 100, 60}
//                                             and the lower one's label MoveWith(0, 40)
// A control between or below growing ones moves by the sum of their shares above it, so the
// shares of one column add up to at most 100.
struct ControlLayout {
    int moveX = 0, moveY = 0, sizeX = 0, sizeY = 0;
};
constexpr ControlLayout MoveWith(int x, int y) { return {x, y, 0, 0}; }
constexpr ControlLayout GrowWith(int x, int y) { return {0, 0, x, y}; }

struct ControlTemplate {
    int id;  // -1 for controls the code never addresses (labels)
    ControlKind kind;
    const char* text;  // UTF-8
    int x, y, w, h;    // dialog units
    unsigned style = StyleNone;
    ControlLayout layout = {};  // used only in a Resizable dialog
};

enum DialogStyle : unsigned {
    DialogStyleNone = 0,
    MinimizeBox = 1u << 0,
    // The user may resize and maximise the dialog; the template's size is its minimum, and each
    // control follows the growth by its ControlLayout.
    Resizable = 1u << 1,
};

struct DialogTemplate {
    int id;
    const char* caption;   // UTF-8
    int width, height;     // client area in dialog units
    const char* fontName;  // the font the layout was drawn for; the application font stands in
    int fontPointSize;
    int menuId;  // 0: no menu
    unsigned style;
    std::span<const ControlTemplate> controls;
};

// The template with this resource id, or nullptr.
const DialogTemplate* FindDialogTemplate(int id);
// Every template, in resource id order.
std::span<const DialogTemplate* const> AllDialogTemplates();
// Makes a template from outside the tree (a task kind of a test) known to the lookup; false when
// another template already has its id.
bool AddDialogTemplate(const DialogTemplate& dialogTemplate);
