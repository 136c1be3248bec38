// What the two archive dialogs share: the file-open dialog of their browse buttons, the rule
// that turns a chosen file into its directory, and the limit of the title field.
#pragma once

#include <optional>
#include <string>

class QLineEdit;
class QWidget;

struct BrowsedFile {
    std::string path;  // full path
    std::string name;  // file name without directory
};

// "All Files *.*", title "File Name", default extension ".Exe", the file must exist.
// Nothing when the user cancels.
std::optional<BrowsedFile> BrowseArchiveFile(QWidget* parent);

// The path cut before its last separator: the directory of a chosen file.
std::string DirectoryOf(const std::string& path);

// The title field refuses typing beyond kArchiveTitleMaxChars characters; a longer title that
// was loaded is shown whole and refused by the field check.
inline constexpr int kArchiveTitleMaxChars = 30;
void LimitTitleTyping(QLineEdit* title);
