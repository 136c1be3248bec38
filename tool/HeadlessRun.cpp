// Running stored tasks without a window: one task by title, or every task due, with the results
// saved to the store.
#include "HeadlessRun.h"

#include <QApplication>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "HelperOutcomes.h"
#include "ProgramSettings.h"
#include "RunsLog.h"
#include "ScheduleExport.h"
#include "SchedulerDlg.h"
#include "TaskKinds.h"

namespace {

// The task dialogs are widgets, so a run needs an application object; it never shows a window
// (the offscreen platform unless the caller chose another).
std::unique_ptr<QApplication> HeadlessApplication() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vantrell-tool";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

// The program's working directory for a store: the program runs in the store's directory.
std::string WorkDirOf(const std::string& store) {
    char resolved[PATH_MAX];
    const std::string path = realpath(store.c_str(), resolved) ? resolved : store;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// One run of a stored task through its kind's dialog, as the program's scheduled run makes it.
// A helper kind's report pipe goes to `outcomes`, which adds a failure line when the helper
// reports one.
std::string RunStored(const TaskRow& row, const std::string& workDir, HelperOutcomes* outcomes) {
    if (KindNeedsDisplay(row[TaskType]))
        return "a " + row[TaskType] +
               " task needs the desktop; the headless runner does not "
               "run it";
    const TaskKind* kind = FindTaskKind(row[TaskType]);
    if (!kind || !kind->makeDialog) return "no runner for the task type \"" + row[TaskType] + "\"";
    std::unique_ptr<CTaskDialog> dialog = kind->makeDialog();
    dialog->m_strWorkDir = kind->takesWorkDir ? workDir : "";
    dialog->LoadTaskColumns(row);
    dialog->RunTask();
    if (outcomes) outcomes->Watch(dialog->TakeHelperReport(), row[TaskType], row[TaskTitle]);
    // What the result text cannot say goes to the runs record, as in the program's own runs.
    if (!dialog->m_strRunReason.empty()) {
        const std::string source = platform::RunsLogSource(row[TaskType], row[TaskTitle]);
        std::cerr << source << ": " << dialog->m_strRunReason << "\n";
        const std::string why = platform::AppendRunsLog(workDir, source, dialog->m_strRunReason);
        if (!why.empty()) std::cerr << why << "\n";
    }
    return dialog->m_strRunResult;
}

bool Succeeded(const TaskRow& row, const std::string& result) {
    return !KindNeedsDisplay(row[TaskType]) && IsKindSuccessResult(row[TaskType], result);
}

// Waits until every helper started has reported (or passed its limit) and prints the lines
// that added; false when one of them is a failure.
bool AwaitHelperOutcomes(QApplication& app, HelperOutcomes& outcomes, SchedulerEngine& engine) {
    const std::size_t before = engine.m_logLines.size();
    while (outcomes.Pending() > 0) app.processEvents(QEventLoop::WaitForMoreEvents);
    for (std::size_t i = before; i < engine.m_logLines.size(); ++i)
        std::cout << engine.m_logLines[i] << "\n";
    return engine.m_logLines.size() == before;
}

// A pass without a screen: nothing to wake, so no wake delay to wait either.
class HeadlessHost : public SchedulerHost {
  public:
    void WaitWakeDelay(int) override {}
};

bool Save(SchedulerEngine& engine, const std::string& store) {
    const StoreSaveResult saved = engine.SaveStoreFile(store);
    if (!saved.ok) std::cerr << saved.message << "\n";
    return saved.ok;
}

}  // namespace

int RunTaskCommand(const ToolArgs& args) {
    const std::string& store = args[0];
    const std::string& title = args[1];
    platform::InstanceLock lock;
    if (!LockOutputStore(lock, store)) return 1;
    SchedulerEngine engine;
    if (!LoadForTool(engine, store)) return 1;
    int found = 0, matches = 0;
    for (int row = 1; row <= engine.m_nTaskCount; ++row)
        if (engine.m_taskTable[row][TaskTitle] == title) {
            found = found ? found : row;
            ++matches;
        }
    if (matches == 0) {
        std::cerr << store << ": no task is titled '" << title << "'\n";
        return 1;
    }
    if (matches > 1) {
        std::cerr << store << ": " << matches << " tasks are titled '" << title
                  << "'; give each its own title\n";
        return 1;
    }
    const TaskRow row = engine.m_taskTable[found];
    if (KindNeedsDisplay(row[TaskType])) {
        std::cerr << RunStored(row, WorkDirOf(store), nullptr) << "\n";
        return 1;
    }
    const auto app = HeadlessApplication();
    HeadlessHost host;
    HelperOutcomes outcomes(engine, host, nullptr);
    const std::string result = RunStored(row, WorkDirOf(store), &outcomes);
    engine.m_nCurrentRow = found;
    engine.m_strLastResult = result;
    engine.m_strLogEvent = "Ran Task";
    engine.AddLogLine();
    std::cout << engine.m_strLogLine << "\n";
    const bool helperWell = AwaitHelperOutcomes(*app, outcomes, engine);
    if (!Save(engine, store)) return 1;
    return Succeeded(row, result) && helperWell ? 0 : 1;
}

int RunDueCommand(const ToolArgs& args) {
    const std::string& store = args[0];
    platform::InstanceLock lock;
    if (!LockOutputStore(lock, store)) return 1;
    SchedulerEngine engine;
    if (!LoadForTool(engine, store)) return 1;
    if (engine.m_strSuspendAll == "Yes") {
        std::cout << store << ": scheduling is stopped in this store (Stop all); nothing runs\n";
        return 0;
    }
    const auto app = HeadlessApplication();
    const std::string workDir = WorkDirOf(store);
    HeadlessHost host;
    engine.SetHost(&host);
    engine.m_strWorkDir = workDir;
    // Next runs move on by the rule the user chose for the program.
    engine.SetDayStepRule(ProgramSettings::KeepClockTime() ? DayStepRule::KeepClockTime
                                                           : DayStepRule::ElapsedTime);
    HelperOutcomes outcomes(engine, host, nullptr);
    bool allWell = true;
    for (const TaskKind& kind : TaskKinds())
        engine.RegisterRunner(kind.type, [&](const TaskRow& row, const std::string&) {
            std::string result = RunStored(row, workDir, &outcomes);
            allWell = Succeeded(row, result) && allWell;
            return result;
        });
    const std::size_t before = engine.m_logLines.size();
    engine.CheckTasks();
    for (std::size_t i = before; i < engine.m_logLines.size(); ++i)
        std::cout << engine.m_logLines[i] << "\n";
    allWell = AwaitHelperOutcomes(*app, outcomes, engine) && allWell;
    if (!Save(engine, store)) return 1;
    return allWell ? 0 : 1;
}
