// DDE peers for tests: one that records every command it is sent, and one that never answers.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Dde.h"
#include "DdePeer.h"

class RecordingPeer {
  public:
    // take: whether commands are acknowledged (true) or refused; delay: how long each one
    // keeps the peer busy before its answer.
    RecordingPeer(const std::string& service, const std::string& topic, bool take = true,
                  std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
        ok = m_peer.Open(service, topic, error);
        m_thread = std::thread([this, take, delay] {
            std::string runError;
            m_peer.Run(
                [this, take, delay](const std::string& command) {
                    std::this_thread::sleep_for(delay);
                    std::lock_guard lock(m_mutex);
                    m_commands.push_back(command);
                    return take;
                },
                runError);
        });
    }
    ~RecordingPeer() {
        m_peer.Stop();
        m_thread.join();
    }
    std::vector<std::string> Commands() {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }

    bool ok = false;
    std::string error;  // why Open failed

  private:
    platform::DdePeer m_peer;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_commands;
};

// A socket that listens at the path of service and topic but never accepts: connections queue up
// and are never greeted. Gives the listening descriptor (close it to end), or -1.
inline int SilentListener(const std::string& service, const std::string& topic) {
    std::string error;
    if (!platform::EnsureDdeDirectory(error)) return -1;
    const std::string path = platform::DdeSocketPath(service, topic);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 128) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
