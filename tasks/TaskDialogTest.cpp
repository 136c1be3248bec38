// The Test button of every task dialog: the run with a busy cursor, the wait for a helper's
// report, and the outcome box.
#include "TaskDialogTest.h"

#include <QApplication>
#include <QProgressDialog>

#include "HelperReportWatch.h"
#include "MessageBox.h"
#include "PipeEnds.h"
#include "RunsLog.h"
#include "TaskDialog.h"

namespace {

// The busy cursor for as long as the object lives.
class BusyCursor {
  public:
    explicit BusyCursor(Qt::CursorShape shape) {
        if (qApp) QApplication::setOverrideCursor(shape);
    }
    ~BusyCursor() {
        if (qApp) QApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

std::string WithoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

std::string TestOutcomeText(const std::string& kind, const std::string& title, bool ok,
                            const std::string& text) {
    return platform::RunsLogSource(kind, title) + (ok ? ": " : " failed: ") + text;
}

std::optional<platform::HelperReport> WaitForHelperReport(QWidget* parent, int fd,
                                                          double limitMinutes,
                                                          const std::string& what) {
    QProgressDialog wait(parent);
    wait.setObjectName("helperReportWait");
    wait.setWindowTitle("Vantrell");
    wait.setLabelText(QString::fromStdString("Waiting for the helper's report on " + what + "..."));
    wait.setCancelButtonText("Cancel");
    wait.setRange(0, 0);  // no measure of progress: a busy bar
    wait.setAutoReset(false);
    wait.setAutoClose(false);
    wait.setMinimumDuration(0);
    wait.setWindowModality(Qt::ApplicationModal);
    std::optional<platform::HelperReport> result;
    HelperReportWatch watch;
    watch.Start(fd, limitMinutes, [&](const platform::HelperReport& report) {
        result = report;
        wait.done(QDialog::Accepted);
    });
    {
        // Busy, and still taking the click on Cancel.
        BusyCursor busy(Qt::BusyCursor);
        wait.exec();
    }
    watch.Stop();
    return result;
}

void CTaskDialog::CloseHelperReport() {
    platform::ClosePipeEnd(m_nHelperReportFd);
    m_nHelperReportFd = -1;
}

bool CTaskDialog::RunTest() {
    if (!UpdateData(true) || !CheckRequiredFields()) return false;
    StoreChoices();
    m_strRunReason.clear();
    CloseHelperReport();
    BusyCursor busy(Qt::WaitCursor);
    RunAwayFromUiThread([this] { RunTask(); });
    return true;
}

void CTaskDialog::OnTest(const std::string& success) {
    if (!RunTest()) return;
    TaskRow row;
    WriteTaskColumns(row);
    const std::string kind = row[TaskType];
    const std::string title = StoredText(m_strTitle);
    if (const int fd = TakeHelperReport(); fd >= 0) {
        // The helper runs: its report is the outcome.
        const double limit = HelperReportLimitMinutes(kind);
        const std::optional<platform::HelperReport> report =
            WaitForHelperReport(this, fd, limit, platform::RunsLogSource(kind, title));
        if (!report) return;  // the user stopped waiting; the helper records its run itself
        using State = platform::HelperReport::State;
        const bool ok = report->state == State::Succeeded;
        const std::string text =
            ok || report->state == State::Failed ? report->text : MissingReportText(*report, limit);
        MessageBox(TestOutcomeText(kind, title, ok, text), {},
                   MB_OK | (ok ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
        return;
    }
    const bool ok = m_strRunResult == success;
    std::string text = WithoutLineEnd(m_strRunResult);
    // "None" is what a start that went well reports: nothing more is known.
    if (ok && text == "None") text = "started";
    if (!m_strRunReason.empty()) text += "\n" + m_strRunReason;
    MessageBox(TestOutcomeText(kind, title, ok, text), {},
               MB_OK | (ok ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}
