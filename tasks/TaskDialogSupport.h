// What every task dialog may use: the file-open dialog of the browse buttons and the limit of
// the title field.
#pragma once

#include <optional>
#include <string>

class QLineEdit;
class QWidget;

struct BrowsedFile {
    std::string path;  // full path
    std::string name;  // file name without directory
};

// The browse buttons' file-open dialog: title "File Name", default extension ".Exe", the file
// must exist, the entries of `filter` ("desc|patterns|...||", the first one selected). Nothing
// when the user cancels.
std::optional<BrowsedFile> BrowseForFile(QWidget* parent, const std::string& filter);

// The filter of a browse button that takes any file.
inline constexpr const char* kAllFilesFilter = "All Files *.*|*.*||";
// The filter of a browse button for a program: first the files the user may run, whatever their
// names (/usr/bin/libreoffice, a script), then every file. "<executable>" is the file dialog's
// kExecutableFiles.
inline constexpr const char* kProgramFilesFilter =
    "Programs (all executable files)|<executable>|All Files *.*|*.*||";

// The field refuses typing beyond maxChars characters; a longer text that was loaded is shown
// whole and refused by the field check.
void LimitTyping(QLineEdit* field, int maxChars);
// Task titles, limited so to kTitleMaxChars characters.
inline constexpr int kTitleMaxChars = 30;
void LimitTitleTyping(QLineEdit* title);

// A multi-line field's text (line breaks "\n") as the member holds it (CR LF, as a Windows edit
// control holds it), and back.
std::string MemberText(const std::string& fieldText);
std::string FieldText(const std::string& memberText);
