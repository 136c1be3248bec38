// The main window's watches on its helper runs' reports, and what it does with each outcome when it
// arrives.
#include "HelperOutcomes.h"

#include "DesktopNotification.h"
#include "HelperLauncher.h"
#include "HelperReportWatch.h"
#include "ProgramSettings.h"
#include "RunsLog.h"
#include "SchedulerEngine.h"
#include "TaskListText.h"

// Turns each helper run's report pipe into one outcome. Watch starts a HelperReportWatch per run
// and counts it as pending; its callback lowers the count, then tells the success handler or adds
// a failure line to the engine's log, and ends with Settled under the id that Watching announced.
// The engine and host are held by reference, so both must outlive this object.
HelperOutcomes::HelperOutcomes(SchedulerEngine& engine, SchedulerHost& host, QObject* parent)
    : QObject(parent), m_engine(engine), m_host(host) {
    ApplyLimitSettings();
}

void HelperOutcomes::ApplyLimitSettings() {
    SetHelperReportLimits(
        ProgramSettings::Number("helpers/reportLimitMinutes", kDefaultReportLimitMinutes),
        ProgramSettings::Number("helpers/transferReportLimitMinutes",
                                kDefaultTransferReportLimitMinutes));
}

void HelperOutcomes::Watch(int fd, const std::string& kind, const std::string& title) {
    if (fd < 0) return;
    auto* watch = new HelperReportWatch(this);
    ++m_pending;
    const quint64 id = ++m_lastId;
    // Read once and captured, so a settings change during the run cannot make the missing-report
    // text name a limit other than the one this watch was started with.
    const double limit = HelperReportLimitMinutes(kind);
    watch->Start(fd, limit,
                 [this, watch, kind, title, limit, id](const platform::HelperReport& report) {
                     --m_pending;
                     // Deletion waits for the event loop, because the watch is still calling this
                     // lambda.
                     watch->deleteLater();
                     using State = platform::HelperReport::State;
                     if (report.state == State::Succeeded) {
                         if (m_onSuccess) m_onSuccess(kind, title);
                         emit Settled(id, true, QString::fromStdString(report.text));
                         return;
                     }
                     if (report.state == State::Failed) {
                         AddFailureLine(kind, title, report.text);
                         // The helper left this notification to us.
                         if (platform::HelperReportReaderNotifies())
                             notify::NotifyFailedRun(
                                 title.empty() ? platform::RunsLogSource(kind, title) : title,
                                 report.text, 0);
                         emit Settled(id, false, QString::fromStdString(report.text));
                         return;
                     }
                     // Neither succeeded nor failed: no usable report came, so the reason is
                     // worded here and the notification is sent unconditionally.
                     const std::string why = MissingReportText(report, limit);
                     AddFailureLine(kind, title, why);
                     notify::NotifyFailedRun(
                         title.empty() ? platform::RunsLogSource(kind, title) : title, why, 0);
                     emit Settled(id, false, QString::fromStdString(why));
                 });
    emit Watching(id);
}

void HelperOutcomes::AddFailureLine(const std::string& kind, const std::string& title,
                                    const std::string& why) {
    std::string line = LogStampText(m_engine.CurrentMinute()) +
                       platform::RunsLogSource(kind, title) +
                       " failed: " + (why.empty() ? std::string("no reason given") : why);
    // Copied before the move below empties the local string; m_nLogCount is then set from the
    // vector so the two agree when the host is told.
    m_engine.m_strLogLine = line;
    m_engine.m_logLines.push_back(std::move(line));
    m_engine.m_nLogCount = static_cast<int>(m_engine.m_logLines.size());
    m_host.LogChanged();
}
