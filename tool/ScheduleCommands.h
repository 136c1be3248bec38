// vantrell-tool commands that run the scheduler: simulate passes over a store, list its tasks.
#pragma once

#include "ToolCommands.h"

// simulate FILE --from TIME --to TIME [--out OUT]
int SimulateCommand(const ToolArgs& args);
// list FILE
int ListCommand(const ToolArgs& args);
