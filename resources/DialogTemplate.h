// Dialog templates as data: every dialog's caption, size, font and controls in dialog units.
// CDialog (ui/) builds its child widgets from these; code finds the controls by their ids.
//
// Adding a dialog: write dialogs/Dialog<id>.cpp defining `extern const DialogTemplate kDialog<id>`
// and add it to the list in DialogTemplates.cpp.
#pragma once

#include <span>

enum class ControlKind {
    PushButton,
    DefPushButton,   // the button Enter presses when no other push button has the focus
    Edit,
    Static,          // left-aligned, word-wrapped label
    CenteredStatic,
    RightStatic,
    CheckBox,
    RadioButton,     // a group runs from a radio with the Group style over the radios after it
    GroupBox,        // only a frame: it does not own the controls drawn inside it
    ComboBox,        // drop-down list (not editable); h is the height of the open list
    ListBox,
    ListView,        // report style: columns and rows
    Calendar,        // month calendar
    Clock,           // a label the owner feeds with the time
    DateTime,        // date/time picker
};

// Style bits; the defaults of each kind (tab stop, focus) come from the kind itself.
enum ControlStyle : unsigned {
    StyleNone = 0,
    Disabled = 1u << 0,
    Hidden = 1u << 1,
    Group = 1u << 2,        // starts a new group (radio groups end at the next Group)
    NoTabStop = 1u << 3,    // leave out of the Tab order (push buttons, edits, ... are in it)
    TabStop = 1u << 4,      // put into the Tab order (radios only have it on their first)
    Password = 1u << 5,     // edit: masks the input
    Multiline = 1u << 6,    // edit: several lines
    WantReturn = 1u << 7,   // multiline edit: Enter makes a new line instead of closing
    ReadOnly = 1u << 8,     // edit
    Number = 1u << 9,       // edit: digits only
    VScroll = 1u << 10,
    MultipleSel = 1u << 11, // list box: a click toggles an item
    Sort = 1u << 12,        // list box, combo box: keep items sorted
    SingleSel = 1u << 13,   // list view: one row at a time
    LeftText = 1u << 14,    // check box: text on the left of the box
};

struct ControlTemplate {
    int id;  // -1 for controls the code never addresses (labels)
    ControlKind kind;
    const char* text;  // UTF-8
    int x, y, w, h;    // dialog units
    unsigned style = StyleNone;
};

enum DialogStyle : unsigned {
    DialogStyleNone = 0,
    MinimizeBox = 1u << 0,
};

struct DialogTemplate {
    int id;
    const char* caption;  // UTF-8
    int width, height;    // client area in dialog units
    const char* fontName; // the font the layout was drawn for; the application font stands in
    int fontPointSize;
    int menuId;           // 0: no menu
    unsigned style;
    std::span<const ControlTemplate> controls;
};

// The template with this resource id, or nullptr.
const DialogTemplate* FindDialogTemplate(int id);
