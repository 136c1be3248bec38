// The input rule of every single-line edit of the dialogs.
#pragma once

#include <QLineEdit>
#include <QRegularExpressionValidator>

// A single-line edit holds one line: of text pasted, dropped or set into it only the first line
// is kept. A URL, path or address copied with its line end would otherwise reach the task with a
// line break that the field does not show and that the helper's parameter files and the log
// take for the start of their next line. What remains must match the pattern, as with
// QRegularExpressionValidator; an empty pattern takes any line.
class SingleLineValidator : public QRegularExpressionValidator {
  public:
    SingleLineValidator(const QString& pattern, QLineEdit* edit);

    State validate(QString& input, int& pos) const override;

  private:
    QString m_committed;  // the edit's text before the change being checked
};
