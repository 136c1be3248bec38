// How the main window learns how its helper runs went. A scheduled run of a helper kind only
// starts the helper, and its run line says "Error Message: None"; the helper's report arrives
// later on the run's report pipe (HelperReport.h). A failure adds one line to the activity log,
//   <stamp> : WWW Task 'Nightly page 404' failed: HTTP 404 ...
// (the stamp as the other lines have it, the kind as the run line names it), which is saved
// with the log like any other; a run that went well adds nothing. A helper that ends without a
// report, or gives none within its limit (HelperReportWatch.h; settings
// helpers/reportLimitMinutes and helpers/transferReportLimitMinutes), gets a failure line too,
// and a desktop notification, as the helper cannot send one itself.
#pragma once

#include <QObject>
#include <functional>
#include <string>

class SchedulerEngine;
class SchedulerHost;

class HelperOutcomes : public QObject {
    Q_OBJECT

  public:
    // The lines go into the engine's log; the host hears of each. Applies the limit settings.
    HelperOutcomes(SchedulerEngine& engine, SchedulerHost& host, QObject* parent);

    // Reads the two limits from the program's settings into HelperReportWatch.
    static void ApplyLimitSettings();

    // Watches the run's report pipe (taking fd; nothing when it is -1).
    void Watch(int fd, const std::string& kind, const std::string& title);
    // Runs whose outcome has not arrived yet.
    int Pending() const { return m_pending; }
    // Told of every run that went well (a failure shows as its log line).
    void OnSuccess(std::function<void(const std::string& kind, const std::string& title)> heard) {
        m_onSuccess = std::move(heard);
    }

  signals:
    // A watch began (within the Watch call); `id` tells its Settled from the others.
    void Watching(quint64 id);
    // Its outcome: ok, and the helper's words (or why there were none).
    void Settled(quint64 id, bool ok, const QString& text);

  private:
    void AddFailureLine(const std::string& kind, const std::string& title, const std::string& why);

    SchedulerEngine& m_engine;
    SchedulerHost& m_host;
    int m_pending = 0;
    std::function<void(const std::string&, const std::string&)> m_onSuccess;
    quint64 m_lastId = 0;
};
