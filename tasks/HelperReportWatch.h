// Waiting on the window's thread for a helper run's report (platform/HelperReport.h): a watch
// on the read end of the run's report pipe that says once how the run went, and the limit after
// which a helper that has not reported counts as failed.
//
// The limit is longer than the helper's own time-outs: kDefaultTransferReportLimitMinutes for the
// web download and the e-mail helpers (a transfer may run for up to two hours before the helper
// gives up on it), kDefaultReportLimitMinutes for the others (a program start, an alarm of at
// most two minutes, a reminder shown). A helper that ends without a report (killed, crashed) is
// known at once, through the end of the pipe.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <string>

#include "HelperReport.h"

inline constexpr double kDefaultReportLimitMinutes = 10;
inline constexpr double kDefaultTransferReportLimitMinutes = 150;

// The limits in force for the kinds (type identifiers); the program sets them from its
// settings at start. Minutes; fractions are allowed.
void SetHelperReportLimits(double minutes, double transferMinutes);
double HelperReportLimitMinutes(const std::string& kind);

// The failure text of a run whose helper gave no report: "the helper ended without reporting
// how the run went", or "no report from the helper after N minutes".
std::string MissingReportText(const platform::HelperReport& report, double limitMinutes);

// Watches one run. Owns the descriptor from Start on and closes it when the watch ends.
class HelperReportWatch : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;
    ~HelperReportWatch() override;

    // Calls done once, on this thread, with the report: Succeeded, Failed, EndedWithoutReport,
    // or Pending when limitMinutes passed without one.
    void Start(int fd, double limitMinutes,
               std::function<void(const platform::HelperReport&)> done);
    // Ends the watch without calling done.
    void Stop();

  private:
    void Check();
    void Finish(const platform::HelperReport& report);

    int m_fd = -1;
    std::string m_received;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_limit = nullptr;
    std::function<void(const platform::HelperReport&)> m_done;
};
