// vantrell-tool simulate and list: passes of the real scheduler over a copy of a store, and the
// task list export.
#include "ScheduleCommands.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>

#include "DateTime.h"
#include "TaskListText.h"
#ifdef VANTRELL_TOOL_RUNS_TASKS
#include "TaskKinds.h"
#endif

namespace {

// The types whose due tasks the simulation records: the kind table's, in dispatch order. A tool
// built without the window side has no kind table and takes the types its store holds.
std::vector<std::string> KindTypesFor(const SchedulerEngine& engine) {
    std::vector<std::string> types;
#ifdef VANTRELL_TOOL_RUNS_TASKS
    (void)engine;
    for (const TaskKind& kind : TaskKinds()) types.emplace_back(kind.type);
#else
    for (int row = 1; row <= engine.m_nTaskCount; ++row) {
        const std::string& type = engine.m_taskTable[row][TaskType];
        if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    }
#endif
    return types;
}

constexpr const char* kTimeLayout = "Www Mmm DD HH:MM:SS YYYY";

bool IsLeapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(std::int64_t year, std::int64_t month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

}  // namespace

std::optional<std::time_t> ParseTimeArgument(const std::string& option, const std::string& text) {
    auto fail = [&](const std::string& why) {
        std::cerr << option << " \"" << text << "\": " << why << "\n";
        return std::nullopt;
    };
    // '9' stands for a digit, 'a' for any character; blanks and colons must be there.
    static const std::string shape = "aaa aaa 99 99:99:99 9999";
    bool fits = text.size() == shape.size();
    for (std::size_t i = 0; fits && i < shape.size(); ++i) {
        if (shape[i] == '9')
            fits = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        else if (shape[i] != 'a')
            fits = text[i] == shape[i];
    }
    if (!fits) return fail(std::string("expected ") + kTimeLayout);
    const DateTimeFields f = ParseDateTime(text);
    const std::int64_t second = std::stoi(text.substr(17, 2));
    if (f.month == 0) return fail("no such month: " + f.monthName);
    if (f.day < 1 || f.day > DaysInMonth(f.year, f.month) || f.hour > 23 || f.minute > 59 ||
        second > 59)
        return fail("no such date or time");
    const TimeValue value = TimeValueOf(f);
    if (!value) return fail("the calendar cannot represent it");
    const std::string weekday = FieldsAt(*value).weekdayName;
    if (f.weekdayName != weekday) return fail("that date is a " + weekday);
    return *value + second;
}

namespace {

// Prints every activity-log line as it is added; never wakes or waits.
class SimulationHost : public SchedulerHost {
  public:
    explicit SimulationHost(const SchedulerEngine& engine)
        : m_engine(engine), m_printed(engine.m_logLines.size()) {}
    void LogChanged() override {
        if (m_engine.m_logLines.size() < m_printed) m_printed = 0;
        for (; m_printed < m_engine.m_logLines.size(); ++m_printed)
            std::cout << m_engine.m_logLines[m_printed] << "\n";
        std::cout.flush();
    }
    void WakeComputer() override {}
    void WaitWakeDelay(int) override {}

  private:
    const SchedulerEngine& m_engine;
    std::size_t m_printed;
};

}  // namespace

int SimulateCommand(const ToolArgs& args) {
    if (args.empty()) return ToolUsage();
    std::string from, to, out;
    bool haveFrom = false, haveTo = false, haveOut = false, keepClockTime = false;
    for (std::size_t i = 1; i < args.size(); i += 2) {
        if (args[i] == "--keep-clock-time" && !keepClockTime) {
            keepClockTime = true;
            --i;  // a flag without a value
            continue;
        }
        if (i + 1 >= args.size()) return ToolUsage();
        const std::string& option = args[i];
        const std::string& value = args[i + 1];
        if (option == "--from" && !haveFrom) {
            from = value;
            haveFrom = true;
        } else if (option == "--to" && !haveTo) {
            to = value;
            haveTo = true;
        } else if (option == "--out" && !haveOut) {
            out = value;
            haveOut = true;
        } else {
            return ToolUsage();
        }
    }
    if (!haveFrom || !haveTo) return ToolUsage();
    const auto start = ParseTimeArgument("--from", from);
    const auto end = ParseTimeArgument("--to", to);
    if (!start || !end) return 1;
    if (*end < *start) {
        std::cerr << "--to lies before --from\n";
        return 1;
    }

    SchedulerEngine engine;
    if (!LoadForTool(engine, args[0])) return 1;
    platform::InstanceLock lock;
    if (haveOut && !LockOutputStore(lock, out)) return 1;
    SimulationHost host(engine);
    engine.SetHost(&host);
    engine.SetDayStepRule(keepClockTime ? DayStepRule::KeepClockTime : DayStepRule::ElapsedTime);
    std::time_t now = *start;
    engine.SetClock([&now] { return now; });
    // Every due task is recorded in the log instead of being run.
    for (const std::string& type : KindTypesFor(engine))
        engine.RegisterRunner(type,
                              [](const TaskRow&, const std::string&) { return std::string(); });

    // The start-up pass, then the timer's passes every 30 seconds, which run only while
    // scheduling is not suspended, as in the program: after its start-up pass every flag but
    // "Yes" reads "No".
    engine.CheckTasks();
    // The runs the start-up pass passed over, as the program's window reports them.
    if (const std::string summary = PassedOverSummaryText(engine.TakePassedOverRuns());
        !summary.empty())
        std::cout << summary.substr(1) << "\n";
    if (engine.m_strSuspendAll == "Yes")
        std::cerr << "scheduling is suspended in this store: only the start-up pass runs\n";
    else
        engine.m_strSuspendAll = "No";
    for (now = *start + 30; now <= *end; now += 30) {
        if (engine.m_strSuspendAll == "No") engine.CheckTasks();
        engine.TakePassedOverRuns();
    }

    if (haveOut) {
        const StoreSaveResult saved = engine.SaveStoreFile(out);
        if (!saved.ok) {
            std::cerr << saved.message << "\n";
            return 1;
        }
    }
    return 0;
}

int ListCommand(const ToolArgs& args) {
    SchedulerEngine engine;
    if (!LoadForTool(engine, args[0])) return 1;
    std::cout << TaskListExportText(engine.m_taskTable, engine.m_nTaskCount);
    return std::cout.good() ? 0 : 1;
}
