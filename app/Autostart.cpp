#include "Autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "PathRules.h"
#include "StoreFile.h"

namespace {

// One argument of an Exec line: quoted, with the characters that are special inside quotes
// escaped, and then escaped again as a desktop-entry string value (backslashes doubled). A
// percent sign is a field code unless doubled.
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
        else
            quoted += c;
    }
    return quoted + "\"";
}

// A desktop-entry string value: no line breaks, backslashes escaped.
std::string EntryValue(const std::string& text) {
    std::string value;
    for (char c : text) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '\n')
            value += "\\n";
        else if (c == '\r')
            value += "\\r";
        else
            value += c;
    }
    return value;
}

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string AutostartEntryPath() {
    // Only an absolute XDG_CONFIG_HOME counts; anything else is ignored, as the freedesktop
    // base directory rules say.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = config && config[0] == '/' ? config : platform::HomeDirectory() + "/.config";
    return base + "/autostart/vantrell.desktop";
}

bool AutostartEnabled() {
    struct stat info {};
    return stat(AutostartEntryPath().c_str(), &info) == 0;
}

std::string AutostartEntryText(const std::string& launcher, const std::string& program,
                               const std::string& workDir) {
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Vantrell\n"
        "Comment=Run your tasks on schedule, hidden in the system tray\n";
    if (!launcher.empty()) {
        text += "Exec=" + ExecArgument(launcher) + " --hidden\n";
    } else {
        text += "Exec=" + ExecArgument(program) + " --hidden\n";
        text += "Path=" + EntryValue(workDir) + "\n";
    }
    text +=
        "Icon=vantrell\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    return text;
}

std::string CurrentLauncher() {
    if (const char* launcher = std::getenv("VANTRELL_LAUNCHER");
        launcher && launcher[0] == '/' && IsExecutableFile(launcher))
        return launcher;
    const std::string beside = QCoreApplication::applicationDirPath().toStdString() + "/vantrell";
    return IsExecutableFile(beside) ? beside : std::string();
}

AutostartResult SetAutostart(bool enabled, const std::string& entryText) {
    const std::string path = AutostartEntryPath();
    if (!enabled) {
        if (unlink(path.c_str()) != 0 && errno != ENOENT)
            return {false, path + ": " + std::strerror(errno)};
        return {};
    }
    std::error_code error;
    const std::string dir = std::filesystem::path(path).parent_path().string();
    std::filesystem::create_directories(dir, error);
    if (error) return {false, dir + ": " + error.message()};
    StoreSaveResult written = WriteFileDurably(path, entryText);
    if (!written.ok) return {false, written.message};
    return {};
}
