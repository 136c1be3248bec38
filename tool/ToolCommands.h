// Commands of vantrell-tool: each takes the arguments after its name and returns the exit code
// (0 success, 1 failure, 2 bad arguments).
#pragma once

#include <iostream>
#include <string>
#include <vector>

#include "InstanceLock.h"
#include "SchedulerEngine.h"

using ToolArgs = std::vector<std::string>;

struct ToolCommand {
    const char* name;
    const char* usage;  // the arguments, for the usage message
    int (*run)(const ToolArgs& args);
};

// Loads a store the way the program does; prints the reason and returns false when it is
// damaged, missing, empty or not a regular file.
bool LoadForTool(SchedulerEngine& engine, const std::string& path);

// Takes the lock beside the store that `path` names before the tool writes it; prints the
// reason and returns false when a running program holds it.
bool LockOutputStore(platform::InstanceLock& lock, const std::string& path);

// A JSON (and YAML) string literal of a UTF-8 text; a byte that is not part of a UTF-8 sequence
// (text in a single-byte code page) comes out as the window shows it, a replacement character.
std::string JsonText(const std::string& text);

// Prints the usage message and returns 2.
int ToolUsage(std::ostream& out = std::cerr);
