// The helper task dialogs' shared pieces: the paths of a helper run beside the program's working
// directory, and the multi-line field with a limit.
#include "HelperTaskSupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolTip>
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

int MemberCharacterCount(const QString& text) {
    // Code points, as the field check counts them (a pair of UTF-16 surrogates is one), and a
    // line break as the two characters of CR LF.
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isLowSurrogate(); }) +
        text.count(u'\n'));
}

void LimitTyping(QPlainTextEdit* field, int maxChars, QLabel* count) {
    if (!field) return;
    auto showCount = [field, maxChars, count] {
        if (count)
            count->setText(QStringLiteral("%1 of %2 characters")
                               .arg(MemberCharacterCount(field->toPlainText()))
                               .arg(maxChars));
    };
    showCount();
    QObject::connect(field->document(), &QTextDocument::contentsChanged, field, showCount);
    // Whatever is typed or pasted past the limit is taken away again; a text the program sets
    // (a loaded task) stays whole and meets the field check. A pair of UTF-16 surrogates is
    // never cut in half.
    QObject::connect(
        field->document(), &QTextDocument::contentsChange, field,
        [field, maxChars](int position, int, int added) {
            if (added <= 0) return;
            const QString text = field->toPlainText();
            // The whole text replaced at once is the program setting it.
            if (added >= text.size()) return;
            const int end = std::min(position + added, static_cast<int>(text.size()));
            int excess = MemberCharacterCount(text) - maxChars;
            int start = end;
            while (excess > 0 && start > position) {
                --start;
                excess -= text[start] == u'\n' ? 2 : 1;
                if (start > position && text[start].isLowSurrogate() &&
                    text[start - 1].isHighSurrogate())
                    --start;
            }
            if (start == end) return;
            QTextCursor cursor(field->document());
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            QToolTip::showText(
                field->mapToGlobal(field->cursorRect().bottomLeft()),
                QStringLiteral("Please enter no more than %1 characters.").arg(maxChars), field);
        });
}
