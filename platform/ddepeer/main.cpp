// vantrell-dde-peer SERVICE TOPIC: serves one DDE service and topic, prints every command it is
// sent on standard output, one a line (a line end inside a command is written as \n or \r),
// acknowledges each, and runs until it is stopped (SIGINT, SIGTERM or SIGHUP).
#include <csignal>
#include <cstdio>
#include <string>

#include "DdePeer.h"

namespace {

platform::DdePeer* g_peer = nullptr;

void OnSignal(int) {
    if (g_peer) g_peer->Stop();
}

std::string OneLine(const std::string& command) {
    std::string line;
    line.reserve(command.size() + 1);
    for (char c : command) {
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    line += '\n';
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: vantrell-dde-peer SERVICE TOPIC\n"
                     "Serves one DDE service and topic for Vantrell's office tasks: prints every\n"
                     "command it receives, one a line, and acknowledges it.\n");
        return 2;
    }
    platform::DdePeer peer;
    std::string error;
    if (!peer.Open(argv[1], argv[2], error)) {
        std::fprintf(stderr, "vantrell-dde-peer: %s\n", error.c_str());
        return 1;
    }
    g_peer = &peer;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::fprintf(stderr, "vantrell-dde-peer: serving %s %s at %s\n", argv[1], argv[2],
                 peer.SocketPath().c_str());
    std::fflush(stderr);
    const bool served = peer.Run(
        [](const std::string& command) {
            const std::string line = OneLine(command);
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fflush(stdout);
            return true;
        },
        error);
    g_peer = nullptr;
    peer.Close();
    if (!served) {
        std::fprintf(stderr, "vantrell-dde-peer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
