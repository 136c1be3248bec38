// The instance channel: the running program answering a second start, and the second start asking.
#include "InstanceChannel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QVariant>
#include <filesystem>

#include "LocalSocketGuards.h"
#include "UserRuntimeDir.h"

namespace {

// Carries one request per connection over a local socket whose name both sides derive from the
// store path. The listening side accepts a peer, checks its user and serves it as data arrives: a
// show line is answered at once, while a control line goes to the handler together with a
// ControlReply. The asking side retries only the connection; after that, any failure ends the
// attempt. Line lengths are bounded in both directions, so a peer that never ends its line cannot
// grow a buffer without limit.
constexpr const char* kRequest = "show\n";
constexpr const char* kAnswer = "shown\n";
constexpr int kMaxLine = 64;
// A control request names at most a task title and a command.
constexpr int kMaxControlLine = 8192;

bool PeerIsThisUser(const QLocalSocket& peer) {
    return platform::PeerIsThisUser(static_cast<int>(peer.socketDescriptor()));
}

}  // namespace

ControlReply::ControlReply(QLocalSocket* peer) : m_peer(peer) {}

// The QPointer turns null when the socket is deleted, so a reply kept by the handler can still be
// asked after the peer has left.
bool ControlReply::PeerGone() const {
    return !m_peer || m_peer->state() != QLocalSocket::ConnectedState;
}

bool ControlReply::Send(const QByteArray& line) const {
    if (PeerGone()) return false;
    m_peer->write(line + '\n');
    m_peer->flush();
    return true;
}

void ControlReply::Finish(const QByteArray& line) const {
    if (!Send(line)) return;
    // Qt closes only after pending bytes are written, so the last line is not cut off.
    m_peer->disconnectFromServer();
}

std::string InstanceSocketPath(const std::string& storePath, std::string* why) {
    const std::string directory = platform::UserRuntimeDirectory(why);
    if (directory.empty()) return {};
    // A socket path is short (about 100 bytes); a store path need not be: the name is a digest.
    std::error_code error;
    // Different spellings of one store, say through a link or with "..", must give the same name,
    // or the second start would look for a socket nobody listens on.
    std::string canonical = std::filesystem::weakly_canonical(storePath, error).string();
    if (error || canonical.empty()) canonical = storePath;
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(canonical), QCryptographicHash::Sha256)
            .toHex();
    // 24 hex digits keep 96 bits of the digest, so the file name has the same length for every
    // store.
    return directory + "/vantrell-" + digest.left(24).toStdString() + ".sock";
}

InstanceChannel::InstanceChannel(std::function<void()> onShow, QObject* parent)
    : QObject(parent), m_onShow(std::move(onShow)) {}

InstanceChannel::~InstanceChannel() { Close(); }

void InstanceChannel::Close() {
    if (m_server) m_server->close();  // removes the socket file
}

bool InstanceChannel::Listen(const std::string& storePath, std::string* why) {
    m_path = InstanceSocketPath(storePath, why);
    if (m_path.empty()) return false;
    // Created and connected once, so a repeated Listen does not make Accept run twice per
    // connection.
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::Accept);
    }
    const QString name = QString::fromStdString(m_path);
    // The lock is ours, so a socket there belongs to a program that is gone.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        if (why) *why = m_path + ": " + m_server->errorString().toStdString();
        return false;
    }
    platform::RestrictToOwner(m_path);
    return true;
}

void InstanceChannel::Accept() {
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        if (!PeerIsThisUser(*peer)) {
            peer->abort();
            continue;
        }
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { Serve(peer); });
        // Data that arrived before the connect above has already had its readyRead, so it is
        // served here.
        if (peer->bytesAvailable() > 0) Serve(peer);
    }
}

void InstanceChannel::Serve(QLocalSocket* peer) {
    // One request per connection: what follows it is not read, and not kept beyond a bound.
    if (peer->property("vantrellAnswering").toBool()) {
        if (peer->bytesAvailable() > kMaxControlLine) peer->abort();
        return;
    }
    // Without a handler a '{' line counts as a plain one, gets the 64-byte limit and is aborted as
    // not being kRequest.
    const bool control = m_onControl && peer->peek(1) == "{";
    const int limit = control ? kMaxControlLine : kMaxLine;
    // An unfinished line stays in the socket's buffer until the next readyRead, unless it already
    // exceeds the limit.
    if (!peer->canReadLine()) {
        if (peer->bytesAvailable() > limit) peer->abort();
        return;
    }
    // A line longer than the limit comes back without its line end, so an overlong control request
    // also falls through to the abort below.
    const QByteArray line = peer->readLine(limit + 1);
    if (control && line.endsWith('\n')) {
        // Set before the handler runs, so that later data on this connection is never taken for a
        // second request, even if the reply comes much later.
        peer->setProperty("vantrellAnswering", true);
        m_onControl(line.chopped(1), ControlReply(peer));
        return;
    }
    if (line != kRequest) {
        peer->abort();
        return;
    }
    if (m_onShow) m_onShow();
    peer->write(kAnswer);
    peer->flush();
    peer->disconnectFromServer();
}

bool AskRunningProgramToShow(const std::string& storePath, int timeoutMs) {
    const std::string path = InstanceSocketPath(storePath);
    if (path.empty()) return false;
    const QString name = QString::fromStdString(path);
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(name);
        // At least 1 ms is passed, since the deadline may run out between the loop's check and
        // this call.
        if (!socket.waitForConnected(
                static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
            QThread::msleep(100);
            continue;
        }
        // Only a program of this user may say it has shown the window.
        if (!PeerIsThisUser(socket)) return false;
        socket.write(kRequest);
        if (!socket.waitForBytesWritten(
                static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
        QByteArray answer;
        // The answer may come in pieces; reading stops at a line end, past kMaxLine bytes, or when
        // nothing more arrives in time. A partial "sho" then fails the comparison below.
        while (!answer.contains('\n') && answer.size() <= kMaxLine) {
            const bool more = socket.bytesAvailable() > 0 ||
                              socket.waitForReadyRead(
                                  static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
            answer += socket.readAll();
            if (!more) break;
        }
        return answer.startsWith(kAnswer);
    }
    return false;
}
