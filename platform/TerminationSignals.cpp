// Termination signals turned into a pipe for an event loop, or into the run-cancel request for
// a helper run, and the file-size signal set aside.
#include "TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "RunLimits.h"

namespace platform {
namespace {

int g_readEnd = -1;
int g_writeEnd = -1;
pid_t g_owner = 0;

void OnTerminationSignal(int signal) {
    // A child between fork and exec inherits the handler; only the program itself is told.
    if (getpid() != g_owner) _exit(128 + signal);
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = write(g_writeEnd, &byte, 1);
    errno = saved;
}

void OnTerminationCancelRun(int) { RequestRunCancel(); }

}  // namespace

int CatchTerminationSignals() {
    if (g_readEnd >= 0) return g_readEnd;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    g_readEnd = ends[0];
    g_writeEnd = ends[1];
    g_owner = getpid();
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    return g_readEnd;
}

void DrainTerminationSignals(int fd) {
    char bytes[64];
    while (read(fd, bytes, sizeof bytes) > 0) {
    }
}

void CancelRunOnTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = OnTerminationCancelRun;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

void IgnoreFileSizeLimitSignal() { signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
