// vantrell-tool run-task and run-due: the stored tasks run as the program's scheduled runs make
// them, with the same runners but no window, their run lines added to the store's log.
#pragma once

#include "ToolCommands.h"

// run-task FILE TITLE: runs the one task of that title now; exit 0 when it went well.
int RunTaskCommand(const ToolArgs& args);
// run-due FILE: one scheduler pass at the present minute; exit 0 when every run went well.
int RunDueCommand(const ToolArgs& args);
