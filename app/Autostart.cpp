// The autostart entry: its text, the Exec escapes, reading it, laying our keys over it, and
// replacing or removing it.
#include "Autostart.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "FileCalls.h"
#include "PathFacts.h"
#include "PathRules.h"
#include "SmallFiles.h"

namespace {

// One argument of an Exec line, as the desktop entry rules have it: quoted, with the four
// characters that are special inside quotes (" ` $ \) escaped by a backslash and a percent sign
// doubled (it starts a field code otherwise); then the whole escaped again as a string value
// (backslashes doubled, line ends and tabs written as \n \r \t). "" when the text holds a
// control character that no escape can carry.
std::string ExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '\\')
            quoted += "\\\\\\\\";  // a literal backslash takes four
        else if (c == '"' || c == '`' || c == '$')
            quoted += std::string("\\\\") + c;
        else if (c == '%')
            quoted += "%%";
        else if (c == '\n')
            quoted += "\\n";
        else if (c == '\r')
            quoted += "\\r";
        else if (c == '\t')
            quoted += "\\t";
        else if ((static_cast<unsigned char>(c) < 0x20) || c == 0x7F)
            return {};
        else
            quoted += c;
    }
    return quoted + "\"";
}

// The Exec line's command part for a program. GLib looks the program up before it expands the
// field codes, so a program path with a percent sign is handed to env, which the lookup finds;
// env would take a path with '=' for a variable, so such a path stays as it is.
std::string ExecCommand(const std::string& program) {
    std::string quoted = ExecArgument(program);
    if (quoted.empty()) return {};
    if (program.find('%') != std::string::npos && program.find('=') == std::string::npos)
        return "env " + quoted;
    return quoted;
}

// A desktop-entry string value: no line breaks or tabs, backslashes escaped.
std::string EntryValue(const std::string& text) {
    std::string value;
    for (char c : text) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '\n')
            value += "\\n";
        else if (c == '\r')
            value += "\\r";
        else if (c == '\t')
            value += "\\t";
        else
            value += c;
    }
    return value;
}

// An entry is read only when it is a regular file of at most this size: no FIFO or device is
// waited on.
constexpr std::size_t kMaxEntryBytes = 1 << 20;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool IsGroupLine(const std::string& line) { return Trimmed(line).starts_with('['); }
bool IsMainGroup(const std::string& line) { return Trimmed(line) == "[Desktop Entry]"; }

// The key of a "Key=Value" line ("" for comments, blank lines and anything else).
std::string KeyOf(const std::string& line) {
    const std::string trimmed = Trimmed(line);
    if (trimmed.empty() || trimmed[0] == '#') return {};
    const std::size_t equals = trimmed.find('=');
    return equals == std::string::npos ? std::string() : Trimmed(trimmed.substr(0, equals));
}

// The value of key in the entry's main group, "" when it has none.
std::string EntryKey(const std::string& text, const std::string& key) {
    bool inMain = false;
    for (const std::string& line : Lines(text)) {
        if (IsGroupLine(line))
            inMain = IsMainGroup(line);
        else if (inMain && KeyOf(line) == key)
            return Trimmed(line.substr(line.find('=') + 1));
    }
    return {};
}

}  // namespace

std::string MergeAutostartEntry(const std::string& existing, const std::string& ours) {
    const std::vector<std::string> lines = Lines(existing);
    const auto main = std::find_if(lines.begin(), lines.end(), IsMainGroup);
    if (main == lines.end()) return ours;  // not an entry: nothing in it to keep
    // Ours are the keys that our text sets, and the switches that would keep it from starting.
    std::set<std::string> managed = {"Hidden", "Path", "X-GNOME-Autostart-enabled"};
    for (const std::string& line : Lines(ours)) managed.insert(KeyOf(line));
    managed.erase("");  // comments and blank lines are nobody's
    std::string merged;
    for (auto line = lines.begin(); line != main; ++line) merged += *line + "\n";
    merged += ours;
    auto line = main + 1;
    for (; line != lines.end() && !IsGroupLine(*line); ++line)
        if (!managed.contains(KeyOf(*line))) merged += *line + "\n";
    for (; line != lines.end(); ++line) merged += *line + "\n";
    return merged;
}

std::string AutostartEntryPath() {
    // Only an absolute XDG_CONFIG_HOME counts; anything else is ignored, as the freedesktop
    // base directory rules say.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = config && config[0] == '/' ? config : platform::HomeDirectory() + "/.config";
    return base + "/autostart/vantrell.desktop";
}

bool AutostartEnabled() {
    std::string text;
    if (!platform::ReadSmallFile(AutostartEntryPath(), kMaxEntryBytes, text))
        return false;  // none the desktop could start
    // Switched off by the desktop's own settings: it will not start.
    const std::string hidden = EntryKey(text, "Hidden");
    const std::string enabled = EntryKey(text, "X-GNOME-Autostart-enabled");
    return hidden != "true" && enabled != "false";
}

std::string AutostartEntryText(const std::string& launcher, const std::string& program,
                               const std::string& workDir) {
    const std::string command = ExecCommand(launcher.empty() ? program : launcher);
    if (command.empty()) return {};
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Vantrell\n"
        "Comment=Run your tasks on schedule, hidden in the system tray\n"
        "Exec=" +
        command + " --hidden\n";
    if (launcher.empty()) text += "Path=" + EntryValue(workDir) + "\n";
    text +=
        "Icon=vantrell\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    return text;
}

std::string CurrentLauncher() {
    if (const char* launcher = std::getenv("VANTRELL_LAUNCHER");
        launcher && launcher[0] == '/' && platform::IsExecutableFile(launcher))
        return launcher;
    const std::string beside = QCoreApplication::applicationDirPath().toStdString() + "/vantrell";
    return platform::IsExecutableFile(beside) ? beside : std::string();
}

AutostartResult SetAutostart(bool enabled, const std::string& entryText) {
    const std::string path = AutostartEntryPath();
    if (!enabled) {
        if (!platform::DeleteFile(path) && errno != ENOENT)
            return {false, path + ": " + std::strerror(errno)};
        return {};
    }
    if (entryText.empty())
        return {false, path + ": the program's path holds a character that an entry cannot carry"};
    std::error_code error;
    const std::string dir = std::filesystem::path(path).parent_path().string();
    std::filesystem::create_directories(dir, error);
    if (error) return {false, dir + ": " + error.message()};
    // The keys the user or the desktop added to an entry of ours stay.
    std::string existing;
    platform::ReadSmallFile(path, kMaxEntryBytes, existing);
    const std::string failure = platform::ReplaceSmallFile(
        path, MergeAutostartEntry(existing, entryText), ".vantrell.desktop.XXXXXX");
    if (!failure.empty()) return {false, failure};
    return {};
}
