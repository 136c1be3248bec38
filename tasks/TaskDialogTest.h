// The "Test" button's outcome box of every task dialog, and the wait for a helper's report that
// comes before it. The box says how the run went in the words of the activity log's failure
// line: "WWW Task 'Nightly page' failed: HTTP 404 ..." for a failure, and
// "WWW Task 'Nightly page': <what the run did>" when it went well.
#pragma once

#include <optional>
#include <string>

#include "HelperReport.h"

class QWidget;

// The box's text for an outcome of the kind (its type identifier) and title.
std::string TestOutcomeText(const std::string& kind, const std::string& title, bool ok,
                            const std::string& text);

// Waits for the report on fd (which it closes) in a small modal window with a busy cursor and
// a Cancel button, up to limitMinutes; `what` names the task in the window. Nothing when the
// user cancelled; a Pending report when the limit passed.
std::optional<platform::HelperReport> WaitForHelperReport(QWidget* parent, int fd,
                                                          double limitMinutes,
                                                          const std::string& what);
