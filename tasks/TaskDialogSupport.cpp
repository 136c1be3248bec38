// The shared pieces of the task dialogs: browsing for a file and limiting what the title field
// takes.
#include "TaskDialogSupport.h"

#include <QLineEdit>
#include <QToolTip>

#include "Afx.h"
#include "FileDialog.h"
#include "SingleLineValidator.h"

std::optional<BrowsedFile> BrowseForFile(QWidget* parent, const std::string& filter) {
    CFileDialog dialog(true, ".Exe", {}, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, parent);
    dialog.m_title = "File Name";
    if (dialog.DoModal() != IDOK) return std::nullopt;
    return BrowsedFile{dialog.GetPathName(), dialog.GetFileName()};
}

void LimitTyping(QLineEdit* field, int maxChars) {
    if (!field) return;
    field->setValidator(
        new SingleLineValidator(QStringLiteral("[\\s\\S]{0,%1}").arg(maxChars), field));
    // Typing or pasting past the limit is refused, and the field says why.
    QObject::connect(field, &QLineEdit::inputRejected, field, [field, maxChars] {
        QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())),
                           QStringLiteral("Please enter no more than %1 characters.").arg(maxChars),
                           field);
    });
}

void LimitTitleTyping(QLineEdit* title) { LimitTyping(title, kTitleMaxChars); }

namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

std::string MemberText(const std::string& fieldText) {
    return ReplaceAll(ReplaceAll(fieldText, "\r\n", "\n"), "\n", "\r\n");
}

std::string FieldText(const std::string& memberText) {
    return ReplaceAll(memberText, "\r\n", "\n");
}
