// What the helper task dialogs share: the paths of a helper run derived from the program's
// working directory, and a multi-line field that refuses typing beyond its limit.
#pragma once

#include <string>

class QLabel;
class QPlainTextEdit;
class QString;

// The base directory, the runtime and the Programs directory of a helper run.
struct HelperRunPaths {
    std::string baseDir;      // the working directory cut before its last '/'
    std::string runtimePath;  // baseDir + "/jre/bin/jrew"
    std::string programsDir;  // baseDir + "/Programs"
    std::string classPath;    // programsDir, quoted for the argument string
};
HelperRunPaths HelperPathsFor(const std::string& workDir);

// The multi-line field takes no more than maxChars characters, a line break counted as the two
// of CR LF that the member holds; a longer text that was loaded is shown whole and refused by the
// field check. What typing or pasting brings past the limit is taken away, and the field says so.
// count, when given, shows "N of maxChars characters" as the text changes.
void LimitTyping(QPlainTextEdit* field, int maxChars, QLabel* count = nullptr);
// Characters of a multi-line field's text as the member holds it (a line break is CR LF).
int MemberCharacterCount(const QString& fieldText);
