#include "HelperTaskSupport.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include "CommandLine.h"
#include "HelperLauncher.h"

HelperRunPaths HelperPathsFor(const std::string& workDir) {
    HelperRunPaths paths;
    paths.baseDir = platform::HelperBaseDir(workDir);
    paths.runtimePath = platform::HelperRuntimePath(paths.baseDir);
    paths.programsDir = platform::HelperProgramsDir(paths.baseDir);
    paths.classPath = platform::QuoteArgument(paths.programsDir);
    return paths;
}

void LimitTyping(QPlainTextEdit* field, int maxChars) {
    if (!field) return;
    // Whatever is typed or pasted past the limit is taken away again; a text the program sets
    // (a loaded task) stays whole and meets the field check.
    QObject::connect(field->document(), &QTextDocument::contentsChange, field,
                     [field, maxChars](int position, int, int added) {
                         if (added <= 0) return;
                         const QString text = field->toPlainText();
                         // The whole text replaced at once is the program setting it.
                         if (text.size() <= maxChars || added >= text.size()) return;
                         const int excess = static_cast<int>(text.size()) - maxChars;
                         const int cut = std::min(excess, added);
                         QTextCursor cursor(field->document());
                         cursor.setPosition(position + added - cut);
                         cursor.setPosition(position + added, QTextCursor::KeepAnchor);
                         cursor.removeSelectedText();
                     });
}
