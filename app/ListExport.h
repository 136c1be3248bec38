// Writing an export file: the whole text or nothing. The text goes to a temporary file beside the
// target, which then replaces the target; a target that cannot be written is left as it was.
// An existing file in a directory that takes no new files (a read-only directory) is written in
// place instead, once there is room for the whole text.
// A path starting with "~/" is in the home directory.
#pragma once

#include <string>

struct ExportWriteResult {
    bool ok = true;
    std::string message;  // when not ok: the path, the step that failed and the system's reason
};

ExportWriteResult WriteExportFile(const std::string& path, const std::string& bytes);

// One line of an export as the file holds it: every line break inside it (LF or CR LF) becomes
// CR LF, and CR LF ends it.
std::string ExportLine(const std::string& line);
