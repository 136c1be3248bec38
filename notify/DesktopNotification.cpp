#include "DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <cstdlib>
#include <filesystem>

namespace notify {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// Only an existing session bus is used: the library would otherwise try to start one.
bool SessionBusKnown() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime && *runtime && std::filesystem::exists(std::string(runtime) + "/bus", error);
}

}  // namespace

std::string WithoutLogins(std::string text) {
    for (std::size_t scheme = text.find("://"); scheme != std::string::npos;
         scheme = text.find("://", scheme + 3)) {
        const std::size_t start = scheme + 3;
        std::size_t end = start;
        while (end < text.size() && text[end] != '/' && text[end] != '@' &&
               text[end] != ' ' && text[end] != '\n' && text[end] != '\t')
            ++end;
        if (end < text.size() && text[end] == '@') text.erase(start, end + 1 - start);
    }
    return text;
}

bool ShowNotification(const std::string& summary, const std::string& body, int waitMs) {
    if (!SessionBusKnown()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    if (!bus.interface()->isServiceRegistered(QString::fromLatin1(kService)).value()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kService),
        QStringLiteral("Notify"));
    call << QStringLiteral("Vantrell") << 0u << QStringLiteral("vantrell")
         << QString::fromStdString(WithoutLogins(summary))
         << QString::fromStdString(WithoutLogins(body)) << QStringList() << QVariantMap()
         << -1;
    if (waitMs <= 0) return bus.send(call);
    const QDBusMessage reply = bus.call(call, QDBus::Block, waitMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool NotifyFailedRun(const std::string& title, const std::string& result, int waitMs) {
    return ShowNotification("Vantrell: '" + title + "' failed", result, waitMs);
}

}  // namespace notify
