// The serving end of a DDE conversation (see Dde.h): an application opens one service and topic
// and is handed every execute command that clients send there.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class DdePeer {
  public:
    // Commands longer than this are refused and their conversation is closed.
    static constexpr std::uint64_t kMaxCommandBytes = 256u << 20;
    // With no descriptor left for a new conversation, the peer refuses the clients that wait and
    // stops accepting for this long; the conversations it has go on meanwhile.
    static constexpr std::chrono::milliseconds kBackOff{100};

    DdePeer() = default;
    ~DdePeer();
    DdePeer(const DdePeer&) = delete;
    DdePeer& operator=(const DdePeer&) = delete;

    // Makes the socket directory and starts listening on service and topic. A socket left by a
    // program that ended is replaced; one that a running program serves is not. false with a
    // reason on failure.
    bool Open(const std::string& service, const std::string& topic, std::string& error);
    const std::string& SocketPath() const { return m_path; }

    // Serves every conversation until Stop(): each command goes to onCommand, and the peer
    // acknowledges it when onCommand returns true (refuses it when false). Returns false with a
    // reason when serving cannot go on.
    bool Run(const std::function<bool(const std::string& command)>& onCommand, std::string& error);
    // Makes Run return soon. Safe from another thread and from a signal handler.
    void Stop();
    // Stops listening and removes the socket (when it is still this peer's).
    void Close();
    // How often Run has woken from its wait so far: a peer with nothing to do stays asleep.
    std::uint64_t Wakeups() const { return m_wakeups.load(std::memory_order_relaxed); }

  private:
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    // Held in reserve so that a client can still be told no when the descriptors run out.
    int m_reserve = -1;
    std::atomic<std::uint64_t> m_wakeups{0};
    std::string m_path;
    std::uint64_t m_device = 0, m_inode = 0;
};

}  // namespace platform
