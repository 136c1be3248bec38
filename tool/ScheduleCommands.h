// vantrell-tool commands that run the scheduler: simulate passes over a store, list its tasks.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "ToolCommands.h"

// A time given on the command line after `option`: a complete, real date-time text
// "Www Mmm DD HH:MM:SS YYYY" (seconds count); says what is wrong and gives nothing otherwise.
std::optional<std::time_t> ParseTimeArgument(const std::string& option, const std::string& text);

// simulate FILE --from TIME --to TIME [--out OUT] [--keep-clock-time]
int SimulateCommand(const ToolArgs& args);
// list FILE
int ListCommand(const ToolArgs& args);
