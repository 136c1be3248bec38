// Watching a helper run's report pipe from the window's thread, with its time limit.
#include "HelperReportWatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "PipeEnds.h"

namespace {

// Waits for a helper's report without blocking the window's thread. Start arms a notifier on the
// pipe and a single-shot timer; Check reads what has arrived, and Finish ends the watch with
// either the report or a default one at the limit. Stop is the common teardown, also used by Start
// and the destructor. The two limits here are shared by the whole program.
double g_limitMinutes = kDefaultReportLimitMinutes;
double g_transferLimitMinutes = kDefaultTransferReportLimitMinutes;

std::string MinutesText(double minutes) {
    // Whole minutes are named as such, 1 giving "1 minute"; a fraction is given in seconds, so 1.5
    // gives "90 seconds".
    if (minutes == std::floor(minutes)) {
        const long whole = static_cast<long>(minutes);
        return std::to_string(whole) + (whole == 1 ? " minute" : " minutes");
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.0f seconds", minutes * 60);
    return text;
}

}  // namespace

void SetHelperReportLimits(double minutes, double transferMinutes) {
    // Zero or a negative setting falls back to the default, so a limit is never already over at
    // the start.
    g_limitMinutes = minutes > 0 ? minutes : kDefaultReportLimitMinutes;
    g_transferLimitMinutes =
        transferMinutes > 0 ? transferMinutes : kDefaultTransferReportLimitMinutes;
}

double HelperReportLimitMinutes(const std::string& kind) {
    return kind == "WWW" || kind == "Email" ? g_transferLimitMinutes : g_limitMinutes;
}

std::string MissingReportText(const platform::HelperReport& report, double limitMinutes) {
    if (report.state == platform::HelperReport::State::EndedWithoutReport)
        return "the helper ended without reporting how the run went";
    return "no report from the helper after " + MinutesText(limitMinutes);
}

HelperReportWatch::~HelperReportWatch() { Stop(); }

void HelperReportWatch::Start(int fd, double limitMinutes,
                              std::function<void(const platform::HelperReport&)> done) {
    // A watch still running ends here without its callback being called.
    Stop();
    m_fd = fd;
    m_done = std::move(done);
    m_received.clear();
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { Check(); });
    m_limit = new QTimer(this);
    m_limit->setSingleShot(true);
    connect(m_limit, &QTimer::timeout, this, [this] { Finish(platform::HelperReport{}); });
    // Minutes to milliseconds: 150 gives 9,000,000. The cap of 2.0e9 keeps the cast within a
    // 32-bit int.
    m_limit->start(static_cast<int>(std::min(limitMinutes * 60000.0, 2.0e9)));
    // What arrived before the watch began is taken now.
    QTimer::singleShot(0, this, [this] { Check(); });
}

void HelperReportWatch::Stop() {
    // Later: Stop may run inside the notifier's or the timer's own signal.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
    }
    m_notifier = nullptr;
    if (m_limit) {
        m_limit->stop();
        m_limit->deleteLater();
    }
    m_limit = nullptr;
    platform::ClosePipeEnd(m_fd);
    m_fd = -1;
    m_done = nullptr;
}

void HelperReportWatch::Check() {
    // The queued first check can arrive after Stop, when there is no descriptor left to read.
    if (m_fd < 0) return;
    const platform::HelperReport report = platform::ReadHelperReport(m_fd, m_received);
    if (report.state != platform::HelperReport::State::Pending) Finish(report);
}

void HelperReportWatch::Finish(const platform::HelperReport& report) {
    // Taken out first, because Stop clears m_done. The callback runs last, when the watch is
    // already reset.
    auto done = std::move(m_done);
    Stop();
    if (done) done(report);
}
