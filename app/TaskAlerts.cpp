#include "TaskAlerts.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

#include "AppIcon.h"
#include "DesktopNotification.h"
#include "SchedulerDlg.h"
#include "TaskListModel.h"

TaskAlerts::TaskAlerts(CSchedulerDlg& window) : QObject(&window), m_window(window) {}

void TaskAlerts::LogChanged() {
    m_results.Take(m_window.m_logLines, m_window.m_taskTable, m_window.m_nTaskCount);
    LookSoon();
}

void TaskAlerts::TableChanged() { LookSoon(); }

void TaskAlerts::HelperSucceeded(const std::string& type, const std::string& title) {
    m_results.HelperSucceeded(type, title);
    LookSoon();
}

void TaskAlerts::LookSoon() {
    // From the event loop: the start-up sequence, or a pass with several runs, is over by then,
    // and one look serves all that changed meanwhile.
    if (std::exchange(m_lookPending, true)) return;
    QTimer::singleShot(0, this, [this] {
        m_lookPending = false;
        Look();
    });
}

void TaskAlerts::Look() {
    // Lines of tasks created since they were read are not theirs: only new lines are read.
    m_results.Take(m_window.m_logLines, m_window.m_taskTable, m_window.m_nTaskCount);
    if (TaskListModel* model = m_window.TaskList()) model->ResultsChanged(m_results);
    const bool warnedBefore = m_warnings.Any();
    const std::vector<WarningChange> changes = m_warnings.Update(
        m_window.m_taskTable, m_window.m_nTaskCount, m_results, m_window.CurrentMinute(),
        WarningThresholdsFromSettings(), m_window.m_strSuspendAll == "Yes");
    for (const WarningChange& change : changes) {
        m_window.m_strSystemMessages += "\n " + change.text;
        notify::ShowNotification(
            change.raised ? "Vantrell: a task keeps failing" : "Vantrell: a task has recovered",
            notify::WithoutLogins(change.text), 0);
    }
    if (!changes.empty()) m_window.UpdateData(false);
    if (warnedBefore != m_warnings.Any())
        if (QSystemTrayIcon* tray = m_window.TrayIcon()) tray->setIcon(TrayIconNow());
}

QIcon TaskAlerts::TrayIconNow() const {
    return m_warnings.Any() ? WithWarningOverlay(LoadAppIcon()) : LoadAppIcon();
}

QIcon TaskAlerts::WithWarningOverlay(const QIcon& icon) {
    // The style's own warning sign over the lower right quarter, at each size the icon has.
    const QIcon warning = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    QIcon marked;
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty()) sizes = {QSize(64, 64)};
    for (const QSize& size : sizes) {
        QPixmap pixmap = icon.pixmap(size);
        QPainter painter(&pixmap);
        const QSize mark = size * 0.6;
        painter.drawPixmap(size.width() - mark.width(), size.height() - mark.height(),
                           warning.pixmap(mark));
        painter.end();
        marked.addPixmap(pixmap);
    }
    return marked;
}
