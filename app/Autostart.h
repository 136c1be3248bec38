// Starting Vantrell when the user logs in: a freedesktop autostart entry,
// ${XDG_CONFIG_HOME:-~/.config}/autostart/vantrell.desktop, that starts the program hidden in the
// tray. The entry itself is the setting: it exists or it does not.
#pragma once

#include <string>

// Where the entry lives.
std::string AutostartEntryPath();
bool AutostartEnabled();

// The entry's text. It starts `launcher` with --hidden; without a launcher, `program` with
// --hidden in `workDir`, where the program finds its store.
std::string AutostartEntryText(const std::string& launcher, const std::string& program,
                               const std::string& workDir);
// The launcher that started this program (VANTRELL_LAUNCHER, set by the launcher), else a
// `vantrell` launcher beside the executable, else "".
std::string CurrentLauncher();

struct AutostartResult {
    bool ok = true;
    std::string message;  // when not ok: the path and the system's reason
};
// Writes the entry (making its directory) or removes it.
AutostartResult SetAutostart(bool enabled, const std::string& entryText);
