// The validator that keeps a single-line edit to one line and, where asked, to digits.
#include "SingleLineValidator.h"

SingleLineValidator::SingleLineValidator(const QString& pattern, QLineEdit* edit)
    : QRegularExpressionValidator(QRegularExpression(pattern), edit), m_committed(edit->text()) {
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { m_committed = edit->text(); });
}

QValidator::State SingleLineValidator::validate(QString& input, int& pos) const {
    // What the change put in: the new text less what it has in common with the old one.
    const QString& old = m_committed;
    qsizetype head = 0;
    while (head < old.size() && head < input.size() && old[head] == input[head]) ++head;
    qsizetype tail = 0;
    while (tail < old.size() - head && tail < input.size() - head &&
           old[old.size() - 1 - tail] == input[input.size() - 1 - tail])
        ++tail;
    const QString inserted = input.mid(head, input.size() - head - tail);
    qsizetype lineEnd = 0;
    while (lineEnd < inserted.size() && inserted[lineEnd] != u'\n' && inserted[lineEnd] != u'\r')
        ++lineEnd;
    if (lineEnd < inserted.size()) {
        input = input.left(head) + inserted.left(lineEnd) + input.right(tail);
        pos = int(head + lineEnd);
    }
    if (regularExpression().pattern().isEmpty()) return Acceptable;
    return QRegularExpressionValidator::validate(input, pos);
}
