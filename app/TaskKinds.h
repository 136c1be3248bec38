// The kind table, the one registry of task kinds: the rows of the program's kinds, the kinds a
// test adds, the check that the table is whole, and the lookups everything else uses (the menus,
// the creation and edit flows, the scheduler's dispatch, the success texts, the tool).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "Menu.h"
#include "TaskDialog.h"
#include "TaskKind.h"

// Every kind, in dispatch order. The first call settles the table and checks it: a table that
// is not whole (see CheckTaskKinds) ends the program with a message on the standard error.
std::span<const TaskKind> TaskKinds();
const TaskKind* FindTaskKind(const std::string& type);
const TaskKind* FindTaskKindByMenu(int command);

// Adds a kind defined outside the program's table (a test's kind), with its dialog template when
// that is not one of the tree's. Only before the table is settled; later, or for a kind that
// does not fit the table, the program ends with a message.
void AddTaskKind(const TaskKind& kind, const DialogTemplate* dialogTemplate = nullptr);

// What is wrong with a table of kinds, one line each; empty when it is whole: every kind has a
// type, a default title, a dialog factory, a template the lookup knows and a success text, and
// no type, dispatch position or menu command is given twice.
std::string CheckTaskKinds(std::span<const TaskKind> kinds);

// True when `result` is what a run of the kind gives when it went well; an unknown kind counts
// as a helper kind ("None", or nothing).
bool IsKindSuccessResult(const std::string& type, const std::string& result);

// The kinds' "new task" items, for the main menu.
std::vector<MenuAddition> TaskKindMenuItems();
