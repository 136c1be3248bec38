#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "HelperClasses.h"
#include "HelperLauncher.h"
#include "RunsLog.h"

namespace {

std::string g_classPathDir;
int g_readyFd = -1;

}  // namespace

const std::string& HelperClassPathDir() { return g_classPathDir; }

void SetHelperClassPath(const std::string& classPath) {
    g_classPathDir = classPath.substr(0, classPath.find(';'));
}

void RecordRun(std::string_view className, std::string_view outcome) {
    if (!g_classPathDir.empty()) platform::AppendRunsLog(g_classPathDir, className, outcome);
}

int FailedRun(std::string_view className, std::string_view outcome) {
    std::fprintf(stderr, "vantrell-helper: %.*s\n", static_cast<int>(outcome.size()),
                 outcome.data());
    RecordRun(className, outcome);
    return 1;
}

void TakeParametersReadSignal() {
    const char* value = std::getenv(platform::kHelperReadyFdVariable);
    if (!value) return;
    char* end = nullptr;
    const long fd = std::strtol(value, &end, 10);
    unsetenv(platform::kHelperReadyFdVariable);
    if (end == value || *end != '\0' || fd < 3 || fd > 1023) return;
    if (fcntl(static_cast<int>(fd), F_GETFD) < 0) return;
    g_readyFd = static_cast<int>(fd);
    // Programs this helper starts must not hold the runner's pipe open.
    fcntl(g_readyFd, F_SETFD, FD_CLOEXEC);
}

void SignalParametersRead() {
    if (g_readyFd < 0) return;
    const char done = '1';
    (void)!write(g_readyFd, &done, 1);
    close(g_readyFd);
    g_readyFd = -1;
}
