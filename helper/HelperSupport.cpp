// What the helper classes share: the Programs directory, the task's title, the runs.log line
// of each run, the report to the program that started the run, and the signal that the
// parameter file has been read.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "DesktopNotification.h"
#include "HelperClasses.h"
#include "HelperLauncher.h"
#include "HelperReport.h"
#include "PipeEnds.h"
#include "RunsLog.h"

namespace {

std::string g_classPathDir;
int g_readyFd = -1;
int g_reportFd = -1;
std::string g_taskTitle;
bool g_readerNotifies = false;

// The first outcome of the run goes to the program that started it; later ones (a reminder
// closed after it was shown) only to runs.log. True when the report reached the runner's pipe.
bool Report(bool ok, std::string_view outcome) {
    if (g_reportFd < 0) return false;
    const bool delivered =
        platform::WriteToPipe(g_reportFd, platform::HelperReportText(ok, outcome));
    platform::ClosePipeEnd(g_reportFd);
    g_reportFd = -1;
    return delivered;
}

void AppendToRunsLog(std::string_view className, std::string_view outcome) {
    if (g_classPathDir.empty()) return;
    const std::string why = platform::AppendRunsLog(
        g_classPathDir, platform::RunsLogSource(platform::HelperClassKind(className), g_taskTitle),
        outcome);
    if (!why.empty()) std::fprintf(stderr, "vantrell-helper: %s\n", why.c_str());
}

}  // namespace

const std::string& HelperClassPathDir() { return g_classPathDir; }

void SetHelperClassPath(const std::string& classPath) {
    g_classPathDir = classPath.substr(0, classPath.find(';'));
}

void RecordRun(std::string_view className, std::string_view outcome) {
    AppendToRunsLog(className, outcome);
    Report(true, outcome);
}

void RecordFailedRun(std::string_view className, std::string_view outcome) {
    AppendToRunsLog(className, outcome);
    // A reader that notifies itself (the program's window) has the failure now.
    if (Report(false, outcome) && g_readerNotifies) return;
    // The notification names the task, or its kind when the runner gave no title.
    static const std::pair<std::string_view, const char*> kinds[] = {
        {"Program", "Run program or open file"},
        {"Message", "Reminder"},
        {"Alarm", "Alarm"},
        {"www", "Download web page"},
        {"MMail", "Send Email"}};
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

const std::string& HelperTaskTitle() { return g_taskTitle; }

bool HelperHasDisplay() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

void TakeTaskTitle() {
    if (const char* title = std::getenv(platform::kHelperTaskTitleVariable)) g_taskTitle = title;
    if (const char* notifies = std::getenv(platform::kHelperReaderNotifiesVariable))
        g_readerNotifies = std::string(notifies) == "1";
    // Not handed on to the programs this helper starts.
    unsetenv(platform::kHelperTaskTitleVariable);
    unsetenv(platform::kHelperReaderNotifiesVariable);
}

void TakeParametersReadSignal() {
    g_readyFd = platform::TakeInheritedDescriptor(platform::kHelperReadyFdVariable);
}

void SignalParametersRead() {
    if (g_readyFd < 0) return;
    // The runner stops waiting after a while and closes its end.
    platform::WriteToPipe(g_readyFd, "1");
    platform::ClosePipeEnd(g_readyFd);
    g_readyFd = -1;
}

void TakeReportChannel() {
    // A program this helper starts must not hold the report open: its end is the helper's.
    g_reportFd = platform::TakeInheritedDescriptor(platform::kHelperReportFdVariable);
}
