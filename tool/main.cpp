// vantrell-tool: inspect, check and repair store files from a terminal.

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <ostream>
#include <sstream>

#include "ExportCommands.h"
#include "HeadlessRun.h"
#include "PathFacts.h"
#include "ScheduleCommands.h"
#include "ShellCommands.h"
#include "TaskListText.h"
#include "TaskTable.h"
#include "ToolCommands.h"

namespace {

// Loads store files into a SchedulerEngine to print, check, copy or salvage them, and hands the
// other commands to handlers defined elsewhere. main finds the command in kCommands, checks the
// argument count against its usage text when that text has no options, and returns the handler's
// result as the exit code. Handlers load before they write, so a store that cannot be read leaves
// the output untouched. Copy and Salvage then go through LockOutputStore and SaveStoreFile, in
// that order. The names below are the keys of the dump and are indexed by column, so their order
// must match the cells of a TaskRow.
const char* const kColumnNames[kRowCells] = {
    "TaskNumber", "TaskTitle",   "TaskType",    "TaskStatus", "NextRun",    "PreviousRun",
    "StartTime",  "EndTime",     "RepeatEvery", "RunMode",    "ExceptOn",   "EndOn",
    "RepeatUnit", "ExceptCodes", "ExceptText",  "Reserved15", "Reserved16", "Reserved17",
    "Reserved18", "Reserved19",  "Param1",      "Param2",     "Param3",     "Param4",
    "Param5",     "Param6",      "Param7",      "Param8",     "Param9",     "Reserved29",
    "Reserved30", "Reserved31",  "Reserved32",  "Reserved33", "Reserved34", "Reserved35",
    "Reserved36", "Reserved37",  "Reserved38",  "Reserved39"};

}  // namespace

// Works byte by byte: an ASCII byte is escaped or copied, a valid longer sequence is copied whole,
// and a byte that fits neither becomes one replacement character.
std::string JsonText(const std::string& text) {
    std::ostringstream out;
    out << '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"':
                out << "\\\"";
                break;
            case '\\':
                out << "\\\\";
                break;
            case '\n':
                out << "\\n";
                break;
            case '\r':
                out << "\\r";
                break;
            case '\t':
                out << "\\t";
                break;
            default:
                // JSON allows no raw control characters in a string. Those without a case above
                // get the six-character form, so byte 0x1B gives a backslash and u001b; with the
                // closing null that is 7 of the 8 bytes in buf.
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out << buf;
                } else if (c < 0x80) {
                    out << static_cast<char>(c);
                } else if (const std::size_t length = Utf8SequenceAt(text, i)) {
                    out.write(text.data() + i, static_cast<std::streamsize>(length));
                    // The loop adds the last step itself: a three-byte sequence at index 4 moves i
                    // to 6 here and to 7 at the next round.
                    i += length - 1;
                } else {
                    // Only this one byte is used up, so the next byte is tried afresh as the start
                    // of a sequence.
                    out << "\xEF\xBF\xBD";
                }
        }
    }
    out << '"';
    return out.str();
}

namespace {

std::string Json(const std::string& text) { return JsonText(text); }

// The load comes before the first output, so a store that fails to load gives a message and exit
// code 1 but no partial JSON.
int Dump(const ToolArgs& args) {
    SchedulerEngine engine;
    if (!LoadForTool(engine, args[0])) return 1;
    std::ostream& out = std::cout;
    // The task count is printed from its text member, as a quoted string; the loop below goes by
    // the integer m_nTaskCount.
    out << "{\n  \"formatTag\": " << Json(engine.m_strFormatTag)
        << ",\n  \"taskCount\": " << Json(engine.m_strTaskCount)
        << ",\n  \"suspendAll\": " << Json(engine.m_strSuspendAll) << ",\n  \"tasks\": [";
    // Task rows are numbered from 1. The comma is written before each row except the first, which
    // leaves none after the last.
    for (int row = 1; row <= engine.m_nTaskCount; ++row) {
        const TaskRow& cells = engine.m_taskTable[row];
        out << (row > 1 ? ",\n" : "\n") << "    {\"row\": " << row;
        for (int col = 0; col < kRowCells; ++col) {
            std::string value = cells[col];
            // This cell of an FTP task is masked with a fixed eight asterisks, so not even its
            // length shows. An empty cell or kNoData is printed as it is, which lets a reader tell
            // a value that is set from one that is not.
            if (col == Param8 && cells[TaskType] == kTypeFtp && !value.empty() && value != kNoData)
                value = "********";
            out << ", " << Json(kColumnNames[col]) << ": " << Json(value);
        }
        out << "}";
    }
    // With tasks the closing bracket goes on its own line; without any the array stays a plain []
    // on one line. The activity log below ends the same way.
    out << (engine.m_nTaskCount > 0 ? "\n  ],\n" : "],\n") << "  \"activityLog\": [";
    for (std::size_t i = 0; i < engine.m_logLines.size(); ++i)
        out << (i ? ",\n    " : "\n    ") << Json(engine.m_logLines[i]);
    out << (engine.m_logLines.empty() ? "],\n" : "\n  ],\n");
    // Pairs each key with a pointer into engine, so no text is copied; the keys are the member
    // names themselves.
    const std::pair<const char*, const std::string*> remembered[] = {
        {"m_strAccessPath", &engine.m_strAccessPath},
        {"m_strExcelPath", &engine.m_strExcelPath},
        {"m_strWordPath", &engine.m_strWordPath},
        {"m_strPowerPointPath", &engine.m_strPowerPointPath},
        {"m_strLotus123Path", &engine.m_strLotus123Path},
        {"m_strWordProPath", &engine.m_strWordProPath},
        {"m_strMailServer", &engine.m_strMailServer},
        {"m_strProxyServer", &engine.m_strProxyServer}};
    out << "  \"remembered\": {";
    bool first = true;
    for (const auto& [name, value] : remembered) {
        out << (first ? "\n    " : ",\n    ") << Json(name) << ": " << Json(*value);
        first = false;
    }
    out << "\n  },\n  \"wakeDelay\": " << Json(engine.m_strWakeDelay) << "\n}\n";
    return 0;
}

// The check is the load itself: LoadForTool reports a damaged, missing or empty file, and only a
// store that loads whole reaches the summary line.
int Check(const ToolArgs& args) {
    SchedulerEngine engine;
    if (!LoadForTool(engine, args[0])) return 1;
    std::cout << args[0] << ": complete, " << engine.m_nTaskCount << " tasks, "
              << engine.m_logLines.size() << " activity-log lines\n";
    return 0;
}

// Writes OUT from the loaded engine and does not copy the bytes of IN, so a damaged IN stops here
// before OUT is touched.
int Copy(const ToolArgs& args) {
    SchedulerEngine engine;
    if (!LoadForTool(engine, args[0])) return 1;
    // Declared in the function's own scope so that the lock object outlives the save below.
    platform::InstanceLock lock;
    if (!LockOutputStore(lock, args[1])) return 1;
    StoreSaveResult saved = engine.SaveStoreFile(args[1]);
    if (!saved.ok) {
        std::cerr << saved.message << "\n";
        return 1;
    }
    return 0;
}

// Reads what can be read from a damaged store and writes it as a complete one; never over IN.
int Salvage(const ToolArgs& args) {
    const std::string& in = args[0];
    const std::string& out = args[1];
    // OUT is resolved first, as LockOutputStore does, so the comparison is with the file that path
    // leads to. It comes before the load and the save, so a refusal changes nothing.
    if (platform::SameFile(in, ResolveStorePath(out))) {
        std::cerr << out << ": is the damaged store itself; salvage writes to another file\n";
        return 1;
    }
    SchedulerEngine engine;
    // The second argument asks for whatever can be recovered; LoadForTool leaves it out and turns
    // every damaged store down.
    const StoreLoadResult loaded = engine.LoadStoreFile(in, true);
    // A missing or empty file holds nothing to recover. LoadForTool is called to print which of
    // the two it is.
    if (loaded.outcome == StoreOutcome::New) return LoadForTool(engine, in) ? 0 : 1;
    // Damaged and nothing recovered: the reason is printed and OUT is not written.
    if (loaded.outcome == StoreOutcome::Damaged && !loaded.salvaged) {
        std::cerr << loaded.message << "\n";
        return 1;
    }
    // The reason for the damage goes to stderr and the summary of what was recovered to stdout.
    // The command still returns 0 once the recovered store is saved.
    if (loaded.outcome == StoreOutcome::Damaged) {
        std::cerr << loaded.message << "\n";
        std::cout << in << ": recovered " << SalvageSummary(loaded) << "\n";
    } else {
        // A store that turns out to be complete is accepted too and is written to OUT below, much
        // as copy would do.
        std::cout << in << ": complete, " << engine.m_nTaskCount << " tasks, "
                  << engine.m_logLines.size() << " activity-log lines\n";
    }
    platform::InstanceLock lock;
    if (!LockOutputStore(lock, out)) return 1;
    const StoreSaveResult saved = engine.SaveStoreFile(out);
    if (!saved.ok) {
        std::cerr << saved.message << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

namespace {
// The usage text is also data for main: a '-' anywhere in it means that the command checks its own
// arguments, otherwise its words set the exact count. Changing a usage text can therefore change
// which calls are accepted. The order here is the order of the usage message.
const ToolCommand kCommands[] = {
    {"dump", "FILE", Dump},
    {"check", "FILE", Check},
    {"copy", "IN OUT", Copy},
    {"salvage", "IN OUT", Salvage},
    {"simulate",
     "FILE --from \"Www Mmm DD HH:MM:SS YYYY\" --to \"Www Mmm DD HH:MM:SS YYYY\" [--out OUT] "
     "[--keep-clock-time]",
     SimulateCommand},
    {"list", "FILE", ListCommand},
    {"export",
     "(--systemd DIR | --cron FILE | --kubernetes DIR --image IMAGE) [--approximate] FILE",
     ExportCommand},
#ifdef VANTRELL_TOOL_RUNS_TASKS
    {"run-task", "FILE TITLE", RunTaskCommand},
    {"run-due", "FILE", RunDueCommand},
    {"status", "[--json] [--store FILE]", StatusCommand},
    {"run", "[--store FILE] [--] TITLE", RunCommand},
    {"suspend", "[--store FILE] [--] TITLE", SuspendCommand},
    {"resume", "[--store FILE] [--] TITLE", ResumeCommand},
    {"stop-all", "[--store FILE]", StopAllCommand},
    {"resume-all", "[--store FILE]", ResumeAllCommand},
#endif
};
const std::size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

// Counts the words that start with neither '[' nor '-', so "IN OUT" gives 2 and "FILE" gives 1.
// main relies on the result only for usage texts without a '-'.
std::size_t ArgumentCount(const char* usage) {
    std::istringstream words(usage);
    std::size_t count = 0;
    for (std::string word; words >> word;) {
        if (word[0] != '[' && word[0] != '-') ++count;
    }
    return count;
}
}  // namespace

// Turns the three load outcomes into yes or no, with the reason on stderr, so callers only have to
// return 1.
bool LoadForTool(SchedulerEngine& engine, const std::string& path) {
    StoreLoadResult loaded = engine.LoadStoreFile(path);
    switch (loaded.outcome) {
        case StoreOutcome::Loaded:
            return true;
        case StoreOutcome::Damaged:
            std::cerr << loaded.message << "\n";
            return false;
        case StoreOutcome::New:
            // Only the program starts a new store from nothing; here it is a mistyped name.
            std::cerr << path
                      << (loaded.exists ? ": empty file, not a store\n" : ": no such file\n");
            return false;
    }
    return false;
}

// True means that the write may go ahead, not that the lock is held: it is also returned when no
// lock file exists, and when Acquire fails without another holder. Only a lock held elsewhere
// gives false.
bool LockOutputStore(platform::InstanceLock& lock, const std::string& path) {
    // A program that has ever run on this store left its lock file beside it; if it is running
    // now, its next save would silently undo this write.
    const std::string lockPath = ResolveStorePath(path) + ".lock";
    if (platform::KindOfEntry(lockPath) == platform::PathKind::Missing) return true;
    // A lock that cannot be taken for another reason is no sign of a running program; the
    // write then reports what stands in its way.
    if (lock.Acquire(lockPath) || !lock.HeldElsewhere()) return true;
    std::cerr << path << ": a running Vantrell holds this store (its lock " << lockPath
              << " is taken); close Vantrell first\n";
    return false;
}

// Returns 2 so that a caller can print the message and end with the bad-arguments code in one
// return statement.
int ToolUsage(std::ostream& out) {
    out << "usage:\n";
    for (std::size_t i = 0; i < kCommandCount; ++i)
        out << "  vantrell-tool " << kCommands[i].name << " " << kCommands[i].usage << "\n";
    return 2;
}

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    // The program's own name is left out, so args[0] is the command.
    ToolArgs args(argv + 1, argv + argc);
    // Help is given only when it is the sole argument; "--help dump" matches no command and ends
    // in the usage message with exit code 2.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout
            << "vantrell-tool: inspect, check and repair Vantrell store files, and control the\n"
               "running Vantrell.\n";
        ToolUsage(std::cout);
#ifdef VANTRELL_TOOL_RUNS_TASKS
        std::cout
            << "\nstatus, run, suspend, resume, stop-all and resume-all ask the running Vantrell\n"
               "(by default the one of ${XDG_DATA_HOME:-~/.local/share}/vantrell, which the\n"
               "launcher starts; --store names another store). run waits for the run's result\n"
               "and prints it; suspend and resume are the window's Suspend and Schedule, and\n"
               "like the window's commands they are saved with the program's next save.\n"
               "Exit status: 0 done, 1 failed, 2 bad arguments, 3 Vantrell is not running.\n";
#endif
        // Help that was asked for is a success, so the 2 from ToolUsage is dropped.
        return 0;
    }
    if (args.empty()) return ToolUsage();
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        const ToolCommand& command = kCommands[i];
        if (args[0] != command.name) continue;
        ToolArgs rest(args.begin() + 1, args.end());
        // Commands with options check their own arguments; the others take exactly theirs.
        bool hasOptions = std::string(command.usage).find('-') != std::string::npos;
        // This exact count is what lets Dump, Check, Copy and Salvage read args[0] and args[1]
        // without testing the size. For "copy a", 1 argument against 2 prints the usage.
        if (!hasOptions && rest.size() != ArgumentCount(command.usage)) return ToolUsage();
        return command.run(rest);
    }
    return ToolUsage();
}
