// The window's own costs: start-up to a shown window with a full store, and the activity log's
// view at a million lines (append a line, scroll a page). Runs on the offscreen platform.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>

#include "SchedulerDlg.h"
#include "TaskListModel.h"

namespace {

std::string g_base;

void WriteFullStore() {
    SchedulerEngine engine;
    engine.m_strFormatTag = kFormatTag;
    engine.m_strSuspendAll = "No";
    engine.m_strWakeDelay = "0";
    for (int i = 1; i <= kMaxTasks; ++i) {
        TaskRow row;
        row[TaskTitle] = "Backup " + std::to_string(i);
        row[TaskType] = kTypeBasicArchive;
        row[TaskStatus] = kStatusOnSchedule;
        row[NextRun] = "Mon Mar 22 14:05:00 2100";
        row[PreviousRun] = kNotSet;
        row[RepeatEvery] = "1";
        row[RepeatUnit] = "Day";
        row[RunMode] = "0";
        row[ExceptOn] = "0";
        row[EndOn] = "0";
        row[ExceptText] = "No Exceptions";
        engine.AppendTaskRow(row);
    }
    for (int i = 0; i < 100000; ++i)
        engine.m_logLines.push_back(
            "Mon, 03/22/1999, 02:05 PM : Ran Basic Archive Task 'Backup "
            "1' : Error Message: No Error Detected");
    engine.SaveStoreFile(g_base + "/Programs/Archive.txt");
}

// Constructing the window, loading the store, the start-up pass and the first paint.
void BM_StartUpToShownWindow(benchmark::State& state) {
    for (auto _ : state) {
        CSchedulerDlg window;
        QTimer::singleShot(0, &window, [&] {
            window.repaint();
            window.EndDialog(IDOK);
        });
        window.DoModal();
        state.PauseTiming();
        window.m_logLines.resize(100000);  // the shutdown save writes what was loaded
        window.OnDestroy();
        WriteFullStore();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToShownWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// A refill of the full task list (99 tasks), as after every run: rebuilt, the selection put
// back on its task and the list left scrolled where it was.
void BM_RefillFullTaskList(benchmark::State& state) {
    CSchedulerDlg window;
    QTimer::singleShot(0, &window, [&] {
        auto* list = window.findChild<QTreeView*>("taskList");
        list->selectionModel()->setCurrentIndex(
            window.TaskList()->index(50, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->verticalScrollBar()->setValue(40);
        for (auto _ : state) {
            window.FillTaskList();
            list->viewport()->repaint();
        }
        if (list->verticalScrollBar()->value() != 40) state.SkipWithError("the list moved");
        window.EndDialog(IDOK);
    });
    window.DoModal();
    window.m_logLines.resize(100000);  // the shutdown save writes what was loaded
    window.OnDestroy();
    WriteFullStore();
}
BENCHMARK(BM_RefillFullTaskList)->Unit(benchmark::kMillisecond);

// One new line at the end of a million-line log, shown and scrolled to.
void BM_AppendToMillionLineLog(benchmark::State& state) {
    CSchedulerDlg window;
    QTableView* log = nullptr;
    QTimer::singleShot(0, &window, [&] {
        log = window.findChild<QTableView*>("activityLog");
        window.m_logLines.resize(1000000, "Mon, 03/22/1999, 02:05 PM :  Vantrell Started");
        window.LogChanged();
        window.repaint();
        for (auto _ : state) {
            window.m_strLogEvent = "Startup";
            window.AddLogLine();
            log->viewport()->repaint();
        }
        window.m_logLines.clear();
        window.ActivityLog()->Reset();
        window.EndDialog(IDOK);
    });
    window.DoModal();
    window.OnDestroy();
}
BENCHMARK(BM_AppendToMillionLineLog)->Unit(benchmark::kMillisecond);

// One page of scrolling in the same log, painted.
void BM_ScrollMillionLineLog(benchmark::State& state) {
    CSchedulerDlg window;
    QTimer::singleShot(0, &window, [&] {
        auto* log = window.findChild<QTableView*>("activityLog");
        window.m_logLines.resize(1000000, "Mon, 03/22/1999, 02:05 PM :  Vantrell Started");
        window.LogChanged();
        QScrollBar* bar = log->verticalScrollBar();
        QCoreApplication::processEvents();  // let the view take in its million rows
        if (!log->isVisible() || bar->maximum() <= 0)
            state.SkipWithError("the log is not scrollable");
        int position = 0;
        for (auto _ : state) {
            position = (position + bar->pageStep()) % (bar->maximum() + 1);
            bar->setValue(position);
            log->viewport()->repaint();
        }
        window.m_logLines.clear();
        window.ActivityLog()->Reset();
        window.EndDialog(IDOK);
    });
    window.DoModal();
    window.OnDestroy();
}
BENCHMARK(BM_ScrollMillionLineLog)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char pattern[] = "/tmp/vantrell-window-bench-XXXXXX";
    g_base = mkdtemp(pattern);
    std::filesystem::create_directories(g_base + "/Programs");
    setenv("VANTRELL_KEY_FILE", (g_base + "/store.key").c_str(), 1);
    std::filesystem::current_path(g_base + "/Programs");
    WriteFullStore();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(g_base);
    return 0;
}
