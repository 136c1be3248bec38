// One row of the kind table: everything the program knows about a task kind in one place. The
// rows of the program's kinds are in app/TaskKinds.cpp; the window, the scheduler's dispatch, the
// menus, the help checks and the command-line tool all read them from there.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "SchedulerEngine.h"

class CTaskDialog;

struct TaskKind {
    const char* type;          // TaskType identifier, as the store holds it
    const char* defaultTitle;  // given to a task scheduled with an empty title
    // The dispatcher compares a due task's type with the kinds in this order, smallest first.
    int dispatchPosition;
    // The "new task" command in the main menu: the popup's text as the menu shows it
    // ("&Internet"), the item's text, its command id (0: the kind cannot be created from the
    // menus) and its place among the popup's kind items, smallest first.
    const char* menuPopup;
    const char* menuText;
    int menuCommand;
    int menuOrder;
    int dialogTemplate;    // the dialog's template id; its help topic is HID_BASE_RESOURCE + id
    unsigned helpContext;  // the topic the dialog's Help button opens; 0: none
    // The result text of a run that went well. The helper kinds give "None": the helper started,
    // and reports its own outcome later.
    const char* successResult;
    bool takesWorkDir;  // the dialog and its runs are given the program's working directory
    // The remembered program path or server, or nullptr; and its default when empty (nullptr:
    // the value is only ever taken back, never given).
    std::string RememberedValues::*remembered;
    const char* rememberedDefault;
    // Makes a dialog object of the kind. The window's dialogs and every run come from here: a
    // scheduled run loads the row into a fresh object and calls its RunTask.
    std::function<std::unique_ptr<CTaskDialog>()> makeDialog;
};

// The dialog factory of a dialog class.
template <class Dialog>
std::function<std::unique_ptr<CTaskDialog>()> MakeTaskDialog() {
    return [] { return std::make_unique<Dialog>(); };
}
