// Raising desktop notifications over the session bus: the markup the service reads, logins kept
// out of the text, and a failed run's notice.
#include "DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <cstdlib>
#include <filesystem>

#include "NotificationActions.h"
#include "SessionBus.h"

namespace notify {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// What the service says it can do ("body-markup", "actions", ...); empty when it does not say.
QStringList Capabilities(QDBusConnection& bus, int waitMs) {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kService),
        QStringLiteral("GetCapabilities"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, waitMs > 0 ? waitMs : 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first().toStringList();
}

// The text as markup that shows exactly that text.
QString EscapedMarkup(const QString& text) {
    QString escaped;
    for (const QChar c : text) {
        if (c == u'&')
            escaped += QStringLiteral("&amp;");
        else if (c == u'<')
            escaped += QStringLiteral("&lt;");
        else if (c == u'>')
            escaped += QStringLiteral("&gt;");
        else
            escaped += c;
    }
    return escaped;
}

}  // namespace

std::string WithoutLogins(std::string text) {
    for (std::size_t scheme = text.find("://"); scheme != std::string::npos;
         scheme = text.find("://", scheme + 3)) {
        const std::size_t start = scheme + 3;
        std::size_t end = start;
        while (end < text.size() && text[end] != '/' && text[end] != '@' && text[end] != ' ' &&
               text[end] != '\n' && text[end] != '\t')
            ++end;
        if (end < text.size() && text[end] == '@') text.erase(start, end + 1 - start);
    }
    return text;
}

namespace {

// One notification; with `actionsFor` set (and a service that offers actions) it carries the
// failure actions for that task.
bool Send(const std::string& summary, const std::string& body, int waitMs,
          const std::string* actionsFor) {
    if (!SessionBusKnown()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    if (!bus.interface()->isServiceRegistered(QString::fromLatin1(kService)).value()) return false;
    const QStringList capabilities = Capabilities(bus, waitMs);
    // A result carries outside text (a path, a server's reply): where the service reads markup,
    // it is escaped, so that it shows as written and no tag in it (an image to fetch, a link)
    // takes effect.
    QString text = QString::fromStdString(WithoutLogins(body));
    if (capabilities.contains(QStringLiteral("body-markup"))) text = EscapedMarkup(text);
    const bool withActions =
        actionsFor && FailureActionsSet() && capabilities.contains(QStringLiteral("actions"));
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kService), QStringLiteral("Notify"));
    call << QStringLiteral("Vantrell") << 0u << QStringLiteral("vantrell")
         << QString::fromStdString(WithoutLogins(summary)) << text
         << (withActions ? FailureActionList() : QStringList()) << QVariantMap() << -1;
    if (withActions) {
        // The notification's id, once the service gives it, ties its actions to the task.
        const std::string title = *actionsFor;
        if (waitMs > 0) {
            const QDBusMessage reply = bus.call(call, QDBus::Block, waitMs);
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                return false;
            RememberFailureNotification(reply.arguments().first().toUInt(), title);
            return true;
        }
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [title](QDBusPendingCallWatcher* done) {
                             const QDBusPendingReply<uint> reply = *done;
                             if (reply.isValid()) RememberFailureNotification(reply.value(), title);
                             done->deleteLater();
                         });
        return true;
    }
    if (waitMs <= 0) return bus.send(call);
    const QDBusMessage reply = bus.call(call, QDBus::Block, waitMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

bool ShowNotification(const std::string& summary, const std::string& body, int waitMs) {
    return Send(summary, body, waitMs, nullptr);
}

bool NotifyFailedRun(const std::string& title, const std::string& result, int waitMs) {
    return Send("Vantrell: '" + title + "' failed", result, waitMs, &title);
}

}  // namespace notify
