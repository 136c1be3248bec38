#include "DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <cstdlib>
#include <filesystem>

#include "SessionBus.h"

namespace notify {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// True when the service reads a notification's body as markup (it says "body-markup").
bool ReadsBodyAsMarkup(QDBusConnection& bus, int waitMs) {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kService),
        QStringLiteral("GetCapabilities"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, waitMs > 0 ? waitMs : 1000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().toStringList().contains(QStringLiteral("body-markup"));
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

bool ShowNotification(const std::string& summary, const std::string& body, int waitMs) {
    if (!SessionBusKnown()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    if (!bus.interface()->isServiceRegistered(QString::fromLatin1(kService)).value()) return false;
    // A result carries outside text (a path, a server's reply): where the service reads markup,
    // it is escaped, so that it shows as written and no tag in it (an image to fetch, a link)
    // takes effect.
    QString text = QString::fromStdString(WithoutLogins(body));
    if (ReadsBodyAsMarkup(bus, waitMs)) text = EscapedMarkup(text);
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kService), QStringLiteral("Notify"));
    call << QStringLiteral("Vantrell") << 0u << QStringLiteral("vantrell")
         << QString::fromStdString(WithoutLogins(summary)) << text << QStringList() << QVariantMap()
         << -1;
    if (waitMs <= 0) return bus.send(call);
    const QDBusMessage reply = bus.call(call, QDBus::Block, waitMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool NotifyFailedRun(const std::string& title, const std::string& result, int waitMs) {
    return ShowNotification("Vantrell: '" + title + "' failed", result, waitMs);
}

}  // namespace notify
