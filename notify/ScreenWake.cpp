// Asking the desktop's screen saver service to wake the screen before a run.
#include "ScreenWake.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include "SessionBus.h"

namespace notify {

void WakeScreenOverSessionBus() {
    if (!SessionBusKnown()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    struct Service {
        const char* name;
        const char* path;
    };
    // The freedesktop name is the one KDE and most desktops own; GNOME Shell has its own.
    const Service services[] = {{"org.freedesktop.ScreenSaver", "/ScreenSaver"},
                                {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"}};
    for (const Service& service : services) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(service.name), QString::fromLatin1(service.path),
            QString::fromLatin1(service.name), QStringLiteral("SimulateUserActivity"));
        // A name that nobody owns must not start a program, and no reply is awaited: the run
        // that follows does not wait for the screen.
        call.setAutoStartService(false);
        bus.send(call);
    }
}

}  // namespace notify
