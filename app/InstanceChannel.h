// A second start of Vantrell on the same store asks the running one to bring its window back.
// The running program (the holder of the store's lock) listens on a local socket in the user's
// runtime directory (a private one of the user's own when the session has none), named after
// the store; the socket and its directory are the user's alone,
// and a peer of another user is turned away on both sides. The request is one line, "show"; the
// answer, once the window is back, "shown".
#pragma once

#include <QObject>
#include <functional>
#include <string>

class QLocalServer;
class QLocalSocket;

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
    // Stops listening and removes the socket.
    void Close();

  private:
    void Accept();
    void Serve(QLocalSocket* peer);

    std::function<void()> m_onShow;
    QLocalServer* m_server = nullptr;
    std::string m_path;
};

// Asks the program holding the store's lock to show its window; true once it has answered.
// Connecting is retried until the time is up, as a program that has just taken the lock may not
// listen yet.
bool AskRunningProgramToShow(const std::string& storePath, int timeoutMs);
