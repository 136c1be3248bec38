// A second start of Vantrell on the same store asks the running one to bring its window back.
// The running program (the holder of the store's lock) listens on a local socket in the user's
// runtime directory (a private one of the user's own when the session has none), named after
// the store; the socket and its directory are the user's alone,
// and a peer of another user is turned away on both sides. The request is one line, "show"; the
// answer, once the window is back, "shown".
//
// vantrell-tool speaks on the same socket: its request is one line holding a JSON object
// ({"command": "status"}, {"command": "run", "title": "Backup"}, ...), answered with lines that
// each hold one JSON object, the last of them the outcome (ShellControl.h says which). A program
// that knows no control requests closes the connection on such a line.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

class QLocalServer;
class QLocalSocket;

// The answer side of one control request: lines go to the peer while it stays connected.
class ControlReply {
  public:
    explicit ControlReply(QLocalSocket* peer = nullptr);
    // One line (a JSON object, no line end) to the peer; false once the peer has gone.
    bool Send(const QByteArray& line) const;
    // The last line: sends it and closes the connection.
    void Finish(const QByteArray& line) const;
    bool PeerGone() const;

  private:
    QPointer<QLocalSocket> m_peer;
};

using ControlHandler = std::function<void(const QByteArray& request, const ControlReply& reply)>;

// The socket's full path for a store; "" (with the reason in why) when the user has no private
// directory for it.
std::string InstanceSocketPath(const std::string& storePath, std::string* why = nullptr);

class InstanceChannel : public QObject {
    Q_OBJECT

  public:
    // onShow brings the window back; it is called for each accepted request.
    InstanceChannel(std::function<void()> onShow, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Listens for the store. Only the holder of the store's lock may call this: a socket left by
    // a program that ended without closing it is replaced. False (with the reason) on failure.
    bool Listen(const std::string& storePath, std::string* why = nullptr);
    std::string SocketPath() const { return m_path; }
    // Takes the control requests (lines that begin with '{'); without a handler they are refused.
    void SetControlHandler(ControlHandler handler) { m_onControl = std::move(handler); }
    // Stops listening and removes the socket.
    void Close();

  private:
    void Accept();
    void Serve(QLocalSocket* peer);

    std::function<void()> m_onShow;
    ControlHandler m_onControl;
    QLocalServer* m_server = nullptr;
    std::string m_path;
};

// Asks the program holding the store's lock to show its window; true once it has answered.
// Connecting is retried until the time is up, as a program that has just taken the lock may not
// listen yet.
bool AskRunningProgramToShow(const std::string& storePath, int timeoutMs);
