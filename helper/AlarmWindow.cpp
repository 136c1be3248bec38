// The sounding alarm's window: playing through the first player that works, and "Stop alarm".
#include "AlarmWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AlarmPlayback::AlarmPlayback(const QString& text, std::vector<std::vector<std::string>> players)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      m_players(std::move(players)) {
    setWindowTitle(QString::fromUtf8(kAlarmCaption));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(text, this);
    label->setObjectName("what");
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setMinimumWidth(240);
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* stop =
        buttons->addButton(QString::fromUtf8(kStopAlarmText), QDialogButtonBox::RejectRole);
    stop->setObjectName("stop");
    stop->setDefault(true);
    layout->addWidget(buttons);
    // The button, Escape and the close box all stop the sound.
    connect(stop, &QPushButton::clicked, this, [this] { Stop(); });
    connect(&m_player, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && !m_stopped)
            QMetaObject::invokeMethod(
                this, [this] { StartNext(); }, Qt::QueuedConnection);
    });
    connect(&m_player, &QProcess::started, this, [this] { m_anyStarted = true; });
    connect(&m_player, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        if (m_stopped) return;
        if (status == QProcess::NormalExit && code == 0) {
            m_played = true;
            Finish();
        } else {
            // This player could not play it: the next one may.
            QMetaObject::invokeMethod(
                this, [this] { StartNext(); }, Qt::QueuedConnection);
        }
    });
}

void AlarmPlayback::Start() {
    // From the event loop, so that a player that fails at once ends a dialog that runs.
    QMetaObject::invokeMethod(
        this, [this] { StartNext(); }, Qt::QueuedConnection);
}

void AlarmPlayback::StartNext() {
    if (m_stopped) return;
    if (m_next >= m_players.size()) {
        Finish();
        return;
    }
    const std::vector<std::string>& argv = m_players[m_next++];
    QStringList args;
    for (std::size_t i = 1; i < argv.size(); ++i) args << QString::fromStdString(argv[i]);
    // Started is known once the process runs; a program that is not there reports FailedToStart.
    m_player.start(QString::fromStdString(argv[0]), args);
}

void AlarmPlayback::Stop() {
    if (m_stopped || m_played) return;
    m_stopped = true;
    if (m_player.state() != QProcess::NotRunning) {
        m_player.kill();
        m_player.waitForFinished(2000);
    }
    Finish();
}

void AlarmPlayback::Finish() { QDialog::done(m_played ? QDialog::Accepted : QDialog::Rejected); }
