#include "HelperTaskSupport.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>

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

namespace {

// Characters as the field check counts them (code points, not UTF-16 units).
int CharacterCount(const QString& text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isLowSurrogate(); }));
}

}  // namespace

void LimitTyping(QPlainTextEdit* field, int maxChars) {
    if (!field) return;
    // Whatever is typed or pasted past the limit is taken away again; a text the program sets
    // (a loaded task) stays whole and meets the field check. Characters are counted as the field
    // check counts them: a pair of UTF-16 surrogates is one character and is never cut in half.
    QObject::connect(field->document(), &QTextDocument::contentsChange, field,
                     [field, maxChars](int position, int, int added) {
                         if (added <= 0) return;
                         const QString text = field->toPlainText();
                         // The whole text replaced at once is the program setting it.
                         if (added >= text.size()) return;
                         const int end = std::min(position + added, static_cast<int>(text.size()));
                         int excess = CharacterCount(text) - maxChars;
                         int start = end;
                         for (; excess > 0 && start > position; --excess) {
                             --start;
                             if (start > position && text[start].isLowSurrogate() &&
                                 text[start - 1].isHighSurrogate())
                                 --start;
                         }
                         if (start == end) return;
                         QTextCursor cursor(field->document());
                         cursor.setPosition(start);
                         cursor.setPosition(end, QTextCursor::KeepAnchor);
                         cursor.removeSelectedText();
                     });
}
