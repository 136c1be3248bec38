// The actions of a failed run's notification: "Run again now" and "Show Vantrell", offered only
// by the program that can carry them out (it sets them) and only where the notification service
// announces the "actions" capability. The service's ActionInvoked signal for one of our
// notifications calls them; a notification that was closed is forgotten.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <string>

namespace notify {

inline constexpr const char* kRunAgainAction = "run-again";
inline constexpr const char* kShowAction = "show";

// Both set: this process's failure notifications carry the two actions; runAgain gets the
// title the notification named. Empty functions take the actions off again.
void SetFailureActions(std::function<void(const std::string& title)> runAgain,
                       std::function<void()> show);
bool FailureActionsSet();

// The action list of a failure notification for Notify (key, label, key, label).
QStringList FailureActionList();

// Remembers that the service's notification `id` was raised for the task `title`.
void RememberFailureNotification(unsigned id, const std::string& title);

// Listens on the session bus for the service's signals (made by SetFailureActions).
class ActionListener : public QObject {
    Q_OBJECT

  public:
    explicit ActionListener(QObject* parent = nullptr);
    bool Listening() const { return m_listening; }

  public slots:
    void OnActionInvoked(uint id, const QString& key);
    void OnNotificationClosed(uint id, uint reason);

  private:
    bool m_listening = false;
};

}  // namespace notify
