/*
 * Connects clicks on a failure notification to two callbacks held in one process-wide State().
 * SetFailureActions must come first: it stores the callbacks and makes the listener that
 * subscribes to the bus signals. A sender then attaches FailureActionList and passes the id it
 * gets back to RememberFailureNotification, and a later click finds the task title under that id.
 * State() is shared without a lock, so the calls and the signal delivery belong on one thread.
 */
#include "NotificationActions.h"

#include <QDBusConnection>

#include "SessionBus.h"

namespace notify {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// Notifications still open on the desktop; past this the oldest are forgotten.
constexpr std::size_t kRemembered = 64;

struct Actions {
    std::function<void(const std::string&)> runAgain;
    std::function<void()> show;
    ActionListener* listener = nullptr;
    std::map<unsigned, std::string> open;  // notification id -> task title
};

Actions& State() {
    static Actions actions;
    return actions;
}

}  // namespace

void SetFailureActions(std::function<void(const std::string& title)> runAgain,
                       std::function<void()> show) {
    Actions& state = State();
    state.runAgain = std::move(runAgain);
    state.show = std::move(show);
    // Ids raised under the earlier callbacks are dropped, so a click on an older notification does
    // nothing.
    state.open.clear();
    if (!FailureActionsSet()) {
        delete state.listener;
        state.listener = nullptr;
    } else if (!state.listener) {
        state.listener = new ActionListener;
    }
}

bool FailureActionsSet() { return State().runAgain && State().show; }

QStringList FailureActionList() {
    return {QString::fromLatin1(kRunAgainAction), QStringLiteral("Run again now"),
            QString::fromLatin1(kShowAction), QStringLiteral("Show Vantrell")};
}

void RememberFailureNotification(unsigned id, const std::string& title) {
    Actions& state = State();
    if (!FailureActionsSet()) return;
    // The map is sorted by id, so the trimming below removes the lowest id, which is the oldest
    // while the service counts upwards.
    state.open[id] = title;
    while (state.open.size() > kRemembered) state.open.erase(state.open.begin());
}

ActionListener::ActionListener(QObject* parent) : QObject(parent) {
    if (!SessionBusKnown()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    const QString service = QString::fromLatin1(kService), path = QString::fromLatin1(kPath);
    // True just when both subscriptions succeed. The SLOT texts are matched at run time, so they
    // must follow any change to the slots' signatures.
    m_listening = bus.connect({}, path, service, QStringLiteral("ActionInvoked"), this,
                              SLOT(OnActionInvoked(uint, QString))) &&
                  bus.connect({}, path, service, QStringLiteral("NotificationClosed"), this,
                              SLOT(OnNotificationClosed(uint, uint)));
}

void ActionListener::OnActionInvoked(uint id, const QString& key) {
    Actions& state = State();
    // Other programs' notifications share the signal: only ours are acted on.
    const auto open = state.open.find(id);
    if (open == state.open.end()) return;
    // Copied because the erase below destroys the map entry that holds it.
    const std::string title = open->second;
    if (key == QLatin1String(kRunAgainAction)) {
        // Once: a second click on the same notification does not run the task twice.
        state.open.erase(open);
        if (state.runAgain) state.runAgain(title);
    } else if (key == QLatin1String(kShowAction)) {
        if (state.show) state.show();
    }
}

void ActionListener::OnNotificationClosed(uint id, uint) { State().open.erase(id); }

}  // namespace notify
