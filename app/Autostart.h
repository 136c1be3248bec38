// Starting Vantrell when the user logs in: a freedesktop autostart entry,
// ${XDG_CONFIG_HOME:-~/.config}/autostart/vantrell.desktop, that starts the program hidden in the
// tray. The entry itself is the setting: it is there and not switched off (Hidden=true or
// X-GNOME-Autostart-enabled=false), or it is not. Writing it keeps the keys that are not ours and
// never follows a link at its place.
#pragma once

#include <string>

// Where the entry lives.
std::string AutostartEntryPath();
bool AutostartEnabled();

// The entry's text. It starts `launcher` with --hidden; without a launcher, `program` with
// --hidden in `workDir`, where the program finds its store. "" when the path holds a control
// character that an entry cannot carry (a line end and a tab can be carried).
std::string AutostartEntryText(const std::string& launcher, const std::string& program,
                               const std::string& workDir);
// Our entry text laid over an existing entry: the main group gets our keys in place of its own
// (and loses Hidden and X-GNOME-Autostart-enabled), every other key, comment and group stays.
std::string MergeAutostartEntry(const std::string& existing, const std::string& ours);
// The launcher that started this program (VANTRELL_LAUNCHER, set by the launcher), else a
// `vantrell` launcher beside the executable, else "".
std::string CurrentLauncher();

struct AutostartResult {
    bool ok = true;
    std::string message;  // when not ok: the path and the system's reason
};
// Writes the entry (making its directory; a link at its place is replaced, its target left as
// it is) or removes it.
AutostartResult SetAutostart(bool enabled, const std::string& entryText);
