// The file-open (or save) dialog, with a hook that lets tests choose the file.
#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

inline constexpr unsigned OFN_OVERWRITEPROMPT = 0x2;
inline constexpr unsigned OFN_HIDEREADONLY = 0x4;
inline constexpr unsigned OFN_PATHMUSTEXIST = 0x800;
inline constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;

// The patterns of a filter entry that shows the files the user may run (and the directories),
// whatever their names: "Programs (all executable files)|" + kExecutableFiles + "|".
inline constexpr const char* kExecutableFiles = "<executable>";

struct FileDialogRequest {
    bool open;
    std::string title;
    std::string defaultExt;
    std::string fileName;
    std::string filter;  // "Text|*.txt|All Files *.*|*.*||"
    unsigned flags;
    std::string directory;  // where the dialog starts: the home directory unless fileName says
};

// When set, every file dialog asks the responder instead of showing itself: a path is the
// user's choice, nullopt a cancel.
using FileDialogResponder = std::function<std::optional<std::string>(const FileDialogRequest&)>;
void SetFileDialogResponder(FileDialogResponder responder);

class CFileDialog {
  public:
    // filter: pairs of description and patterns, each followed by '|', ended by "||".
    explicit CFileDialog(bool openFileDialog, std::string defaultExt = {},
                         std::string fileName = {},
                         unsigned flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         std::string filter = {}, QWidget* parent = nullptr);

    std::string m_title;  // the dialog's caption; empty: "Open" or "Save As"

    // IDOK when a file was chosen, IDCANCEL otherwise.
    int DoModal();
    std::string GetPathName() const { return m_path; }  // full path
    std::string GetFileName() const;                    // name without directory
    std::string GetFileExt() const;                     // extension without the dot
    std::string GetFileTitle() const;                   // name without directory and extension

  private:
    FileDialogRequest m_request;
    QWidget* m_parent;
    std::string m_path;
};

// Qt name filters from a "desc|patterns|...||" filter. "*.*" means every file, and so does
// kExecutableFiles, which the dialog then narrows to the executable ones.
std::string QtNameFilters(const std::string& filter);
