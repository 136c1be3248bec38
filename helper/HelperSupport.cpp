#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>

#include "DesktopNotification.h"
#include "HelperClasses.h"
#include "HelperLauncher.h"
#include "RunsLog.h"

namespace {

std::string g_classPathDir;
int g_readyFd = -1;
std::string g_taskTitle;

}  // namespace

const std::string& HelperClassPathDir() { return g_classPathDir; }

void SetHelperClassPath(const std::string& classPath) {
    g_classPathDir = classPath.substr(0, classPath.find(';'));
}

void RecordRun(std::string_view className, std::string_view outcome) {
    if (!g_classPathDir.empty()) platform::AppendRunsLog(g_classPathDir, className, outcome);
}

void RecordFailedRun(std::string_view className, std::string_view outcome) {
    RecordRun(className, outcome);
    // The notification names the task, or its kind when the runner gave no title.
    static const std::pair<std::string_view, const char*> kinds[] = {
        {"Program", "Run program or open file"}, {"Message", "Reminder"}, {"Alarm", "Alarm"},
        {"www", "Download web page"},            {"MMail", "Send Email"}};
    std::string what(className);
    for (const auto& [name, kind] : kinds)
        if (name == className) what = kind;
    if (!g_taskTitle.empty()) what = g_taskTitle;
    // The bus connection wants an application object; a failure may come before any exists.
    static int argc = 1;
    static char name[] = "vantrell-helper";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) static QCoreApplication application(argc, argv);
    notify::NotifyFailedRun(what, std::string(outcome), 2000);
}

int FailedRun(std::string_view className, std::string_view outcome) {
    std::fprintf(stderr, "vantrell-helper: %.*s\n", static_cast<int>(outcome.size()),
                 outcome.data());
    RecordFailedRun(className, outcome);
    return 1;
}

void TakeTaskTitle() {
    if (const char* title = std::getenv(platform::kHelperTaskTitleVariable)) g_taskTitle = title;
    // Not handed on to the programs this helper starts.
    unsetenv(platform::kHelperTaskTitleVariable);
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
