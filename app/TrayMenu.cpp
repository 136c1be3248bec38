#include "TrayMenu.h"

#include <QAction>
#include <QFileSystemWatcher>

#include "PlayingAlarms.h"

TrayMenu::TrayMenu(std::string programsDir, std::function<void()> show, std::function<void()> exit,
                   QWidget* parent)
    : QMenu(parent), m_programsDir(std::move(programsDir)) {
    setObjectName("trayMenu");
    m_show = addAction("Show Vantrell", this, std::move(show));
    m_stopAlarm = addAction("Stop alarm", this, [this] { StopAlarms(); });
    addSeparator();
    m_exit = addAction("Exit", this, std::move(exit));
    setDefaultAction(m_show);
    // An alarm that starts or ends adds or removes its file; the entry follows without a timer.
    const std::string alarms = platform::PlayingAlarmsDirectory();
    if (!alarms.empty()) {
        m_watcher = new QFileSystemWatcher(this);
        m_watcher->addPath(QString::fromStdString(alarms));
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { Refresh(); });
    }
    connect(this, &QMenu::aboutToShow, this, [this] { Refresh(); });
    Refresh();
}

void TrayMenu::Refresh() {
    m_stopAlarm->setVisible(!platform::PlayingAlarmsFor(m_programsDir).empty());
}

int TrayMenu::StopAlarms() {
    const int asked = platform::StopPlayingAlarms(m_programsDir);
    // The entry goes once the helpers have ended and taken their files away.
    Refresh();
    return asked;
}
