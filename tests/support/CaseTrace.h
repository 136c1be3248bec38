// What SCOPED_TRACE is to GoogleTest, for Qt tests that walk a table inside one test function
// (for example within one run of the window, where QTest's data rows cannot reach): declared at
// the top of the loop body, it names the row when a check in that body failed.
#pragma once

#include <QTest>
#include <QtGlobal>
#include <string>
#include <utility>

class CaseTrace {
  public:
    explicit CaseTrace(std::string row) : m_row(std::move(row)) {}
    ~CaseTrace() {
        if (QTest::currentTestFailed()) qWarning("  in the table row: %s", m_row.c_str());
    }
    CaseTrace(const CaseTrace&) = delete;
    CaseTrace& operator=(const CaseTrace&) = delete;

  private:
    std::string m_row;
};
