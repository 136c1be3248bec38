// vantrell-tool commands that talk to the running program over its instance channel: status,
// run, suspend, resume, stop-all, resume-all. Without --store they address the program of the
// default data directory, ${XDG_DATA_HOME:-~/.local/share}/vantrell/Programs/Archive.txt.
//
// Exit status: 0 done (a run that went well), 1 failed (a run that failed, no such task, a
// refusal), 2 bad arguments, kNotRunningExit when no program runs on that store.
#pragma once

#include "ToolCommands.h"

inline constexpr int kNotRunningExit = 3;

// The store the launcher's program uses when none is named.
std::string DefaultStorePath();

int StatusCommand(const ToolArgs& args);
int RunCommand(const ToolArgs& args);
int SuspendCommand(const ToolArgs& args);
int ResumeCommand(const ToolArgs& args);
int StopAllCommand(const ToolArgs& args);
int ResumeAllCommand(const ToolArgs& args);
