// The window that shows a sounding alarm: "Vantrell Alarm", what sounds, and a "Stop alarm"
// button that ends it at once. The sound plays in a player program while the window is up.
#pragma once

#include <QDialog>
#include <QProcess>
#include <QString>
#include <string>
#include <vector>

inline constexpr const char* kAlarmCaption = "Vantrell Alarm";
inline constexpr const char* kStopAlarmText = "Stop alarm";

// Plays with the first of the players (each an argv) that starts and ends well, and closes the
// window when the sound is over or the user stops it.
class AlarmPlayback : public QDialog {
  public:
    AlarmPlayback(const QString& text, std::vector<std::vector<std::string>> players);

    // Starts the first player once the event loop runs (the window's exec).
    void Start();
    // Kills the player and closes the window.
    void Stop();
    // Escape and the close box stop the sound too.
    void reject() override { Stop(); }

    bool Played() const { return m_played; }
    bool Stopped() const { return m_stopped; }
    bool AnyPlayerStarted() const { return m_anyStarted; }
    QProcess& Player() { return m_player; }

  private:
    void StartNext();
    void Finish();

    std::vector<std::vector<std::string>> m_players;
    std::size_t m_next = 0;
    QProcess m_player;
    bool m_played = false;
    bool m_stopped = false;
    bool m_anyStarted = false;
};
