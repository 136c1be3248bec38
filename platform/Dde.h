// A small local stand-in for DDE: an application serves one service and topic on a Unix-domain
// socket of its own; a client opens a conversation on it, sends execute commands and waits for
// each command's acknowledgement.
//
// Where the sockets live: ${XDG_RUNTIME_DIR:-/tmp/vantrell-$UID}/vantrell/dde/, a directory of
// mode 0700 owned by the user. A service and a topic name one socket there; the name is encoded
// so that no service or topic (a slash, "..", a very long text) can reach outside the
// directory. Both ends check that the other end runs as the same user.
//
// On the wire every message is one type byte and an 8-byte little-endian length, then that many
// bytes: the peer greets each accepted conversation with 'C'; the client sends 'X' with the
// command text; the peer answers 'A' when it took the command, 'N' when it refused it.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace platform {

// The directory of the conversation sockets (no trailing slash).
std::string DdeDirectory();
// Makes the directory (and the per-user base under /tmp when there is no runtime directory)
// with mode 0700; false with a reason when a level exists but is not the user's own private
// directory.
bool EnsureDdeDirectory(std::string& error);
// The socket file name of a service and topic: readable when it can be ("EXCEL@book.xls"),
// with every byte outside [A-Za-z0-9._-] written as %XX; a name too long for a socket address
// becomes a digest of both texts. Never contains a slash and is never "." or "..".
std::string DdeSocketName(const std::string& service, const std::string& topic);
// DdeDirectory() + "/" + DdeSocketName(...).
std::string DdeSocketPath(const std::string& service, const std::string& topic);

// The fixed values of one execute, and the hooks tests use to keep them short.
struct DdeExecuteOptions {
    // Conversation attempts, one right after the other; the first that succeeds ends them.
    int maxAttempts = 100;
    // After a failed attempt, more than this many whole seconds since the first one end the
    // attempts (and the caller says so).
    int giveUpAfterSeconds = 30;
    // How long one attempt waits for the peer to greet a connection it accepted.
    std::chrono::milliseconds greetingWait{1000};
    // How long the execute waits for the peer's acknowledgement (sending included).
    std::chrono::milliseconds executeTimeout{10000};
    // The clock that measures the seconds since the first attempt.
    std::function<std::chrono::steady_clock::time_point()> now = [] {
        return std::chrono::steady_clock::now();
    };
    // Ends every wait early (the program is closing).
    std::stop_token stop;
};

struct DdeExecuteResult {
    bool connected = false;     // a conversation was opened
    bool acknowledged = false;  // the peer took the command
    int attempts = 0;
    // Set when the attempts ended because they took more than giveUpAfterSeconds: the whole
    // seconds since the first attempt.
    std::optional<long long> gaveUpAfterSeconds;
};

// Opens a conversation on service and topic, sends command whole as one execute, waits for its
// acknowledgement and closes the conversation. Blocks the calling thread for at most the
// attempts plus the execute time-out.
DdeExecuteResult DdeExecute(const std::string& service, const std::string& topic,
                            const std::string& command, const DdeExecuteOptions& options = {});

}  // namespace platform
