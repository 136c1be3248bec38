// The one table of task kinds: what the menus create, how a kind's dialog is made, and which
// value the main window remembers for a kind. The creation and edit flows and the scheduler's
// runners all read this table; which kinds get the program's directory is the engine's rule
// (SchedulerEngine::TypeTakesWorkDir).
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "SchedulerEngine.h"
#include "TaskDialog.h"

struct TaskKind {
    const char* type;          // TaskType identifier
    const char* defaultTitle;  // given to a task scheduled with an empty title
    int menuCommand;           // 0: cannot be created from the menus
    // The remembered program path or server, or nullptr; and its default when empty (nullptr:
    // the value is only ever taken back, never given).
    std::string RememberedValues::*remembered;
    const char* rememberedDefault;
    // Makes a dialog object of the kind; nullptr while the kind has no dialog yet.
    std::function<std::unique_ptr<CTaskDialog>()> makeDialog;
};

std::span<const TaskKind> TaskKinds();
const TaskKind* FindTaskKind(const std::string& type);
const TaskKind* FindTaskKindByMenu(int command);
