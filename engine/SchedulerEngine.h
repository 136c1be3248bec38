// The scheduler's state and operations, free of any window: the task table, the counters and
// flags, the activity log, the remembered dialog defaults and the wake delay. The window owns one
// engine and reaches it through these members; the engine reaches the window only through
// SchedulerHost.
#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ActivityLogLines.h"
#include "DateTime.h"
#include "StoreFileIo.h"
#include "TaskTable.h"

// What the window provides to the engine. Every hook has a harmless default so the engine also
// runs without a window (tests, the command-line tool).
class SchedulerHost {
  public:
    virtual ~SchedulerHost() = default;
    // Redraw the task list from the table. Must not change m_nCurrentRow.
    virtual void FillTaskList() {}
    // The activity log gained a line (or was cleared and gained one).
    virtual void LogChanged() {}
    // Wake the computer and its screen before a run.
    virtual void WakeComputer() {}
    // Wait `seconds` on a monotonic clock (0: return at once); a window keeps painting here.
    virtual void WaitWakeDelay(int seconds);
    // A pass is over (work put off while it ran may be done now).
    virtual void PassEnded() {}
    // Whether the computer has a network now; true when that cannot be known.
    virtual bool NetworkReachable() { return true; }
};

// The wake delay in whole seconds is kept within this range, also when a store holds more.
inline constexpr int kMinWakeDelay = 0;
inline constexpr int kMaxWakeDelay = 59;

// The runs of one task that a catch-up passed over and that a running program would have made
// (runs its status or exceptions would have skipped are not counted).
struct PassedOverRuns {
    std::string title;
    std::int64_t runs = 0;
};

// The summary the window and the tool show after the start-up pass; empty when nothing was
// passed over.
std::string PassedOverSummaryText(const std::vector<PassedOverRuns>& passed);

// An FTP task whose stored password could not be opened at load, and why (the key's fault, or a
// damaged value); never the stored form itself.
struct SealedPassword {
    std::string title;
    std::string why;
};

// Runs one stored task (a copy of its row) and gives back its result text.
using TaskRunner = std::function<std::string(const TaskRow& row, const std::string& workDir)>;

class SchedulerEngine {
  public:
    SchedulerEngine();
    virtual ~SchedulerEngine() = default;

    // ---- store file ----
    // Reads m_strStorePath's file; a damaged one gives what could be read completely.
    StoreLoadResult LoadStore();
    // Writes the whole state; on failure the old file stays untouched.
    StoreSaveResult SaveStore();
    // m_strBaseDir + "/Programs/Archive.txt".
    std::string StorePath() const;
    // The same two operations on any file (the command-line tool works on named files).
    // With `salvage`, a damaged file still gives memory everything that could be read
    // completely (see ParseStore); without it, a damaged file changes nothing.
    StoreLoadResult LoadStoreFile(const std::string& path, bool salvage = false);
    StoreSaveResult SaveStoreFile(const std::string& path);

    // ---- rows ----
    void SetTaskCount(int count);
    // Appends a row (schedule cells given); false when the table is full.
    bool AppendTaskRow(const TaskRow& cells);
    // Removes row k (1..m_nTaskCount); rows after it move up, the freed row becomes "NoData".
    void RemoveTaskRow(int k);

    // ---- state (names as the window has always used them) ----
    std::string m_strStorePath;
    std::string m_strWorkDir;
    std::string m_strBaseDir;
    std::string m_strLogLine;
    std::string m_strLastResult;
    bool m_bRefreshPending = false;  // the next pass sorts the table first
    std::string m_strSuspendAll;
    std::string m_strLogEvent;
    // Timer passes wait: until the start-up sequence is over, and while an edit flow is open.
    bool m_bPassesHeld = true;
    TaskTable m_taskTable;
    std::string m_strTaskCount;
    std::string m_strLogCount;
    std::string m_strRowSeparator;
    int m_nTaskCount = 0;
    int m_nCurrentRow = 0;
    int m_nLogCount = 0;
    ActivityLogLines m_logLines;  // the activity log, oldest first
    std::string m_strFormatTag;
    RememberedValues m_remembered;
    std::string m_strWakeDelay;
    int m_nWakeDelay = 0;

    // Remembered dialog defaults, by their member names.
    std::string& m_strAccessPath = m_remembered.accessPath;
    std::string& m_strExcelPath = m_remembered.excelPath;
    std::string& m_strWordPath = m_remembered.wordPath;
    std::string& m_strPowerPointPath = m_remembered.powerPointPath;
    std::string& m_strLotus123Path = m_remembered.lotus123Path;
    std::string& m_strWordProPath = m_remembered.wordProPath;
    std::string& m_strMailServer = m_remembered.mailServer;
    std::string& m_strProxyServer = m_remembered.proxyServer;

    SchedulerEngine(const SchedulerEngine&) = delete;
    SchedulerEngine& operator=(const SchedulerEngine&) = delete;

  protected:
    SchedulerHost* m_host;

  private:
    SchedulerHost m_noHost;

  public:
    void SetHost(SchedulerHost* host) { m_host = host ? host : &m_noHost; }

    // ==== scheduling: next runs, exceptions, the pass, dispatch, list and log texts ====
    // (implemented in Scheduler.cpp and Exceptions.cpp)

    // Sorts rows 1..m_nTaskCount by next run (stable; a next run without a valid time sorts
    // first) and renumbers them.
    void SortTaskTable();
    // Moves NextRun of row m_nCurrentRow on by one interval; PreviousRun = the old NextRun.
    void AdvanceNextRun();
    // Sets TaskStatus of row m_nCurrentRow from its exceptions and new NextRun.
    void ApplyExceptions();
    // One pass over all tasks. Returns at once while a pass is already running (a window event
    // loop spun during the wake delay or a run may deliver a timer tick). A run due in a minute
    // that went by while the previous pass was running is made by the pass right after it.
    void CheckTasks();
    // Runs the task in row m_nCurrentRow through its runner; before the first run of a pass
    // (and before one that follows more than a minute after the wake) it wakes the computer
    // and waits the wake delay.
    void RunDueTask();
    // Runs the task in `row` at once, outside the timer's passes, as a due run would but without
    // waking the computer (a run the user asked for); its run line is logged. It holds the table
    // as a pass does while it runs, and the minutes it takes are owed to the next pass like those
    // of a long pass. False (nothing run) while a pass is running, for a row that holds no task,
    // or a type without a runner. (RunNow.cpp)
    bool RunTaskNow(int row);
    // Appends the line for m_strLogEvent to the activity log.
    void AddLogLine();
    // Removes every log line, then logs the clearing (the window asks the user first).
    void ClearLog();

    // While this is true, a pass is running and may be waiting inside the host: every command
    // that adds, removes, moves or edits rows must check it first and refuse (or wait).
    bool PassInProgress() const { return m_bPassInProgress; }

    // The runner of one task type, and whether it is handed m_strWorkDir. A due task's type is
    // compared with the registered types in the order they were registered (the kind table's
    // dispatch order); a type that matches none runs nothing. Registering a type twice is a fault
    // of the program: it ends with a message.
    void RegisterRunner(const std::string& type, TaskRunner runner, bool takesWorkDir = false);
    // Puts `runner` in the place of a registered type's runner (tests and benchmarks stand in
    // for a kind this way); a type that is not registered ends the program with a message.
    void ReplaceRunner(const std::string& type, TaskRunner runner);
    // The registered types, in dispatch order.
    std::vector<std::string> DispatchOrder() const;

    // The clock that gives "now" (seconds since the epoch); time(nullptr) by default.
    void SetClock(std::function<std::time_t()> clock) { m_clock = std::move(clock); }
    // Seconds on a clock that only runs while the computer is awake and that setting the time
    // does not move; steady_clock by default. It tells a long pass from a sleep in one.
    void SetAwakeClock(std::function<std::int64_t()> clock) { m_awakeClock = std::move(clock); }
    // The present local time as a date-time text, and its time value (start of the minute).
    std::string CurrentDateTimeText() const;
    std::time_t CurrentMinute() const;

    // A run of an internet task (FTP, web download, e-mail) that comes due while the host has
    // no network is held, for at most this many seconds (0: never held), and made by the first
    // pass that finds the network back, or by the first one past the limit, where it fails as
    // it would have (NetworkWait.cpp). A task comes due again while held: still one run.
    void SetNetworkWaitSeconds(std::int64_t seconds) { m_networkWaitSeconds = seconds; }
    static bool NeedsNetwork(const std::string& type);
    // The titles of the tasks whose runs are held now.
    std::vector<std::string> HeldTaskTitles() const;

    // How Day and Week steps cross a daylight-saving change (DateTime.h); ElapsedTime unless
    // the window or the tool sets the user's choice.
    void SetDayStepRule(DayStepRule rule) { m_dayStepRule = rule; }
    DayStepRule GetDayStepRule() const { return m_dayStepRule; }

    // Catch-up takes whole stretches of regular steps at once (default) or one step at a time;
    // both give the same result.
    void SetFastCatchUp(bool fast) { m_bFastCatchUp = fast; }

    // The runs the catch-ups since the last call passed over, one entry per task and catch-up,
    // in pass order; the record starts empty again.
    std::vector<PassedOverRuns> TakePassedOverRuns() { return std::exchange(m_passedOver, {}); }
    // The FTP passwords the loads since the last call could not open, in table order; the
    // record starts empty again.
    std::vector<SealedPassword> TakeSealedPasswords() { return std::exchange(m_sealedAtLoad, {}); }

  private:
    void TakeContents(StoreContents&& read);
    std::vector<SealedPassword> m_sealedAtLoad;

    // A stretch of steps taken in one go: the new time value, how many steps, and what the
    // runs passed over in it need to be judged by the task's status rules.
    struct SkippedSteps {
        std::time_t target = 0;
        std::int64_t steps = 0;
        std::int64_t stepSeconds = 0;  // regular steps: each this long, at one UTC offset
        long offset = 0;
        std::string fromText;  // calendar steps: the text they start from
    };
    // What a running program would have done at a passed-over run.
    enum class WouldDo { Run, Skip, Nothing };

    void CatchUpTask(std::time_t now);
    // Moves NextRun of row m_nCurrentRow (whose time value is `start`) on by as many whole
    // steps as can be taken in one go before `now`; gives the steps taken, or nothing when
    // no step was taken.
    std::optional<SkippedSteps> SkipRegularSteps(std::time_t start, std::time_t now);
    // The same for month and year steps, which keep the day text and the clock.
    std::optional<SkippedSteps> SkipCalendarSteps(std::time_t start, std::time_t now);
    // Counts into `runs` the runs at the first `skip.steps` of the stretch (the first at
    // `start`), as the due passes would have judged them, and moves `would` on.
    // `end` is the task's end of runs (EndOfRuns).
    void CountSkippedRuns(const SkippedSteps& skip, std::time_t start, const TimeValue& end,
                          WouldDo& would, std::int64_t& runs) const;
    // One passed-over run: counted when it would have run; `would` becomes what the run after
    // it (at `nextRun`, whose status is `nextSkipped`) would have been.
    void CountPassedRun(bool nextSkipped, const TimeValue& nextRun, const TimeValue& end,
                        WouldDo& would, std::int64_t& runs) const;
    // The time after which row m_nCurrentRow runs no more: its end time when it has one that
    // gives a time, else none.
    TimeValue EndOfRuns() const;

    std::vector<PassedOverRuns> m_passedOver;

    // A run held for the network: which task (its kind, title and parameters), when it came
    // due and when it was held (clock seconds).
    struct HeldRun {
        std::string key;
        std::string title;
        std::time_t due = 0;
        std::time_t heldAt = 0;
    };
    static std::string HeldRunKey(const TaskRow& row);
    // Holds the due run of row m_nCurrentRow when it needs a network that is not there; true
    // when it was held (or joined the run already held for it) instead of being run.
    bool HoldForNetwork(std::time_t now);
    // Runs the held runs whose network is back or whose limit has passed.
    void ReleaseHeldRuns(std::time_t now);
    std::vector<HeldRun> m_heldRuns;
    std::int64_t m_networkWaitSeconds = 10 * 60;

    // The minutes after `after` up to `upTo` (time values) went by while a pass was running;
    // `tasks` are the tasks that were in the table then (TaskIdentity of each).
    struct BusyMinutes {
        std::time_t after = 0;
        std::time_t upTo = 0;
        std::vector<std::string> tasks;
    };
    // What tells one task from another across sorts and the main window's commands: every cell
    // but the number, the status and the two flags that Suspend and Schedule change.
    static std::string TaskIdentity(const TaskRow& row);
    std::optional<BusyMinutes> m_busyMinutes;

    std::function<std::time_t()> m_clock = [] { return std::time(nullptr); };
    std::function<std::int64_t()> m_awakeClock = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    struct Dispatch {
        std::string type;
        TaskRunner runner;
        bool takesWorkDir = false;
    };
    std::vector<Dispatch> m_runners;
    bool m_bPassInProgress = false;
    bool m_bFastCatchUp = true;
    DayStepRule m_dayStepRule = DayStepRule::ElapsedTime;
    // When this pass woke the computer (awake-clock seconds), if it did.
    std::optional<std::int64_t> m_wokenAt;
};
