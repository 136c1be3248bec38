// vantrell-tool export's files: systemd units, a crontab and Kubernetes manifests for a store's
// tasks, each written whole.
#include "ExportCommands.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>

#include "PathFacts.h"
#include "ScheduleCommands.h"
#include "ScheduleExport.h"

namespace {

// Translates each task row of a store into the schedule syntax of one target and writes the files
// that make that target start the headless runner. ExportCommand drives it: the options are
// parsed, the store is loaded into an engine, and each row is translated, then either left out
// with its reason or rendered and written. Systemd and Kubernetes get files per task as the loop
// goes, while crontab lines collect in one string that is written after the last row. The
// generated commands name a task by its title, so a renamed task needs a new export. The report
// goes to standard output and errors to standard error.
enum class Format { None, Systemd, Cron, Kubernetes };

struct ExportOptions {
    Format format = Format::None;
    std::string target;  // DIR or FILE
    std::string image;
    // A path inside the container, used in the Kubernetes manifests alone. It is separate from
    // store, the file this command reads.
    std::string containerStore = "/var/lib/vantrell/Programs/Archive.txt";
    bool approximate = false;
    // Left empty, the current time is used. A given time makes the translation repeatable.
    std::optional<std::time_t> now;
    std::string store;
};

// The scheduler starts the command from a directory of its own, where a relative store path would
// point elsewhere. If the path cannot be resolved, it is kept as given.
std::string AbsolutePath(const std::string& path) {
    const std::string resolved = platform::RealPath(path);
    return resolved.empty() ? path : resolved;
}

// The generated files name the program that is running now. If the link cannot be read, the bare
// name is used, which leaves it to the scheduler's search path to find it.
std::string ThisProgram() {
    const std::string path = platform::LinkTarget("/proc/self/exe");
    return path.empty() ? "vantrell-tool" : path;
}

// A name for the task's units or manifest that stays the same from one export to the next
// (rows are renumbered as tasks sort): the title in lower-case letters and digits, and a hash
// of the whole title, so that titles alike but for their punctuation stay apart.
std::string NameOf(const std::string& title) {
    std::string slug;
    for (unsigned char c : title) {
        // The limit to ASCII makes the result the same in every locale: bytes of other characters
        // count as separators. A run of separators gives one hyphen, and none at the start, so
        // "Back-up: C:" becomes "back-up-c-" here and "back-up-c" once the end is trimmed.
        if (std::isalnum(c) && c < 0x80)
            slug += static_cast<char>(std::tolower(c));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
        // Bounds the whole name: 9 characters of prefix, at most 30 of slug, a hyphen and 8 hash
        // digits make 48, within the 52 that Kubernetes allows for a CronJob name.
        if (slug.size() >= 30) break;
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    // The multiplication is meant to wrap at 32 bits. A change to the constants or the order of
    // steps would give every task a new name, and the next export would leave the old files beside
    // the new ones.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : title) hash = (hash ^ c) * 16777619u;
    char hex[12];
    std::snprintf(hex, sizeof hex, "%08x", hash);
    // A title without ASCII letters or digits has an empty slug and is named by its hash alone.
    return "vantrell-" + (slug.empty() ? std::string() : slug + "-") + hex;
}

// A value of a unit file, where '%' starts a specifier.
std::string UnitValue(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '%' ? std::string("%%") : std::string(1, c);
    return out;
}

// One argument of ExecStart=: quoted, with the characters that systemd reads inside quotes
// (backslash, quote, specifiers, variables) escaped.
std::string ExecArgument(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Each special character gets one extra character in front of it: a backslash for a
        // backslash or quote, and a doubled sign for '%' and '$'. So 50% "A" comes out as "50%%
        // \"A\"".
        if (c == '\\' || c == '"') out += '\\';
        if (c == '%') out += '%';
        if (c == '$') out += '$';
        out += c;
    }
    return out + "\"";
}

// One argument of a crontab command line: for the shell in single quotes, and '%' escaped,
// which cron would otherwise turn into a line break.
std::string CronArgument(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote
        // added and the quoting opened again: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else if (c == '%')
            out += "\\%";
        else
            out += c;
    }
    return out + "'";
}

// The IANA name of the local time zone, or "" when none can be found.
std::string LocalZoneName() {
    // TZ overrides the system's zone for this process, so it is looked at first. A leading colon
    // is dropped and a full zoneinfo path is cut to the name, so
    // ":/usr/share/zoneinfo/Europe/Paris" gives "Europe/Paris".
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string name = tz[0] == ':' ? tz + 1 : tz;
        if (name.find('/') != std::string::npos || name == "UTC") {
            const std::string prefix = "/usr/share/zoneinfo/";
            return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
        }
        // TZ holds something else, such as the rule "CET-1CEST". The system files are not tried,
        // because they could name a different zone from the one in force here.
        return "";
    }
    std::ifstream file("/etc/timezone");
    std::string name;
    if (std::getline(file, name) && !name.empty()) return name;
    // On many systems /etc/localtime is a link into the zoneinfo tree, and what follows
    // "zoneinfo/", 9 characters long, is the zone's name.
    if (const std::string target = platform::LinkTarget("/etc/localtime"); !target.empty()) {
        const std::size_t at = target.find("zoneinfo/");
        if (at != std::string::npos) return target.substr(at + 9);
    }
    return "";
}

bool MakeDirectory(const std::string& dir) {
    if (platform::MakeDirectoryWithMode(dir, 0755)) return true;
    std::cerr << dir << ": cannot make the directory: " << std::strerror(errno) << "\n";
    return false;
}

bool WriteText(const std::string& path, const std::string& text) {
    // The temporary file lies beside the target, so the rename stays on one file system and
    // replaces the old file in one step. A reader sees the old text or the new, not a part of it.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closed before the check, because buffered text may not reach the disk until then and a
        // full disk would otherwise go unnoticed.
        out.close();
        if (!out) {
            std::cerr << path << ": cannot write: " << std::strerror(errno) << "\n";
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::cerr << path << ": cannot write: " << std::strerror(errno) << "\n";
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// The title is passed to run-task, which looks the row up at run time and needs exactly one task
// with that title. A row number would go stale when the tasks are sorted.
std::string ServiceUnit(const std::string& title, const std::string& tool,
                        const std::string& store) {
    return "[Unit]\nDescription=" + UnitValue(title) +
           "\n\n[Service]\nType=oneshot\nExecStart=" + ExecArgument(tool) + " run-task " +
           ExecArgument(store) + " " + ExecArgument(title) + "\n";
}

// The timer names no service, so systemd starts the one with the same base name. The two files
// therefore have to be written under one name.
std::string TimerUnit(const std::string& title, const std::string& calendar) {
    // Missed runs are passed over, as the scheduler does; AccuracySec keeps the start on the
    // second instead of somewhere in the minute after it.
    return "[Unit]\nDescription=" + UnitValue(title) + "\n\n[Timer]\nOnCalendar=" + calendar +
           "\nAccuracySec=1s\nPersistent=false\n\n[Install]\nWantedBy=timers.target\n";
}

// Texts go in as JSON strings, which YAML accepts, so a colon or '#' in a title cannot change the
// structure; name needs no quotes, as NameOf yields lower-case letters, digits and hyphens. Only
// args is set, so the image's entry point has to be vantrell-tool. A failed run is not retried,
// and a run is skipped while the previous one is still going.
std::string CronJobManifest(const std::string& name, const std::string& title,
                            const std::string& schedule, const std::string& zone,
                            const ExportOptions& options) {
    std::string text = "# " + JsonText(title) +
                       "\napiVersion: batch/v1\nkind: CronJob\n"
                       "metadata:\n  name: " +
                       name +
                       "\n  labels:\n"
                       "    app.kubernetes.io/name: vantrell\nspec:\n  schedule: " +
                       JsonText(schedule) + "\n";
    // Without this field the cluster's own zone decides when the job starts, and ExportCommand
    // adds a note saying so.
    if (!zone.empty()) text += "  timeZone: " + JsonText(zone) + "\n";
    // A run not started within its minute is passed over, as the scheduler does.
    text +=
        "  concurrencyPolicy: Forbid\n  startingDeadlineSeconds: 60\n  jobTemplate:\n"
        "    spec:\n      backoffLimit: 0\n      template:\n        spec:\n"
        "          restartPolicy: Never\n          containers:\n            - name: vantrell\n"
        "              image: " +
        JsonText(options.image) + "\n              args: [" + JsonText("run-task") + ", " +
        JsonText(options.containerStore) + ", " + JsonText(title) + "]\n";
    return text;
}

bool ParseOptions(const ToolArgs& args, ExportOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i past it, so that the loop does
        // not read it again. It fails when the option comes last.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        // A second format option is refused, even the same one again, since there is a single
        // target.
        auto format = [&](Format f) {
            if (options.format != Format::None) return false;
            options.format = f;
            return value(options.target);
        };
        bool ok = true;
        if (a == "--systemd")
            ok = format(Format::Systemd);
        else if (a == "--cron")
            ok = format(Format::Cron);
        else if (a == "--kubernetes")
            ok = format(Format::Kubernetes);
        else if (a == "--image")
            ok = value(options.image);
        else if (a == "--container-store")
            ok = value(options.containerStore);
        else if (a == "--approximate")
            options.approximate = true;
        else if (a == "--now") {
            std::string text;
            ok = value(text);
            if (ok) {
                options.now = ParseTimeArgument("--now", text);
                if (!options.now) return false;
            }
        } else if (a.rfind("--", 0) != 0 && options.store.empty())
            options.store = a;
        else
            ok = false;
        if (!ok) return false;
    }
    // A missing image is not caught here, because ExportCommand reports that with a message of its
    // own.
    return options.format != Format::None && !options.store.empty();
}

}  // namespace

int ExportCommand(const ToolArgs& args) {
    ExportOptions options;
    if (!ParseOptions(args, options)) return ToolUsage();
    if (options.format == Format::Kubernetes && options.image.empty()) {
        std::cerr << "--kubernetes needs --image IMAGE: the container image that holds "
                     "vantrell-tool\n";
        return 2;
    }
    SchedulerEngine engine;
    if (!LoadForTool(engine, options.store)) return 1;

    ExportContext context;
    // Read once, so that every row is translated against the same moment.
    context.now = options.now ? *options.now : std::time(nullptr);
    context.wakeDelay = DecimalValue(engine.m_strWakeDelay);
    context.zoneHasDst = ZoneChangesOffsetWithinYear(context.now);
    // Kubernetes writes its schedules in cron's syntax, so it shares the cron translation.
    const CalendarTarget target =
        options.format == Format::Systemd ? CalendarTarget::Systemd : CalendarTarget::Cron;
    const std::string tool = ThisProgram();
    const std::string store = AbsolutePath(options.store);
    const std::string zone = options.format == Format::Kubernetes ? LocalZoneName() : "";
    // For cron the target is a file, so no directory is made.
    if (options.format != Format::Cron && !MakeDirectory(options.target)) return 1;

    std::string crontab = "# Vantrell tasks of " + store +
                          ", run by the headless runner. Times are the local time of cron.\n";
    int exported = 0;
    bool written = true;
    std::ostream& report = std::cout;
    // Rows of the task table count from 1.
    for (int rowNumber = 1; rowNumber <= engine.m_nTaskCount; ++rowNumber) {
        const TaskRow& row = engine.m_taskTable[rowNumber];
        const std::string& title = row[TaskTitle];
        ScheduleTranslation t = TranslateSchedule(row, target, context);
        if (options.format == Format::Kubernetes) {
            if (zone.empty())
                t.notes.push_back(
                    "no name of the local time zone was found: the cluster's "
                    "zone applies (UTC unless set)");
            if (context.wakeDelay > 0 && t.notes.empty())
                t.notes.push_back("the job starts on the minute, not " +
                                  std::to_string(context.wakeDelay) +
                                  " s after it (the wake delay)");
        }
        report << "Task '" << title << "' (" << row[TaskType] << "): ";
        const std::string name = NameOf(title);
        // There are three outcomes: no expression means the schedule cannot be put in this syntax
        // at all, differences mean it can be but would run at other times, and otherwise it is
        // written. --approximate affects the second case alone.
        if (t.expression.empty()) {
            report << "left out: " << t.reason << "\n";
        } else if (!t.differences.empty() && !options.approximate) {
            report << "left out, as it would differ (--approximate writes it anyway):\n";
        } else {
            ++exported;
            if (options.format == Format::Systemd) {
                report << name << ".timer, OnCalendar=" << t.expression << "\n";
                // WriteText stands before written in the && chain, so one failed task does not
                // stop later ones from being written, yet the failure is kept for the exit code.
                // The timer is not written if its service failed.
                written = WriteText(options.target + "/" + name + ".service",
                                    ServiceUnit(title, tool, store)) &&
                          WriteText(options.target + "/" + name + ".timer",
                                    TimerUnit(title, t.expression)) &&
                          written;
            } else if (options.format == Format::Cron) {
                report << "crontab line \"" << t.expression << "\"\n";
                crontab += "# " + title + "\n" + t.expression + " " + CronArgument(tool) +
                           " run-task " + CronArgument(store) + " " + CronArgument(title) + "\n";
            } else {
                report << name << ".yaml, schedule \"" << t.expression << "\""
                       << (zone.empty() ? "" : " in " + zone) << "\n";
                written = WriteText(options.target + "/" + name + ".yaml",
                                    CronJobManifest(name, title, t.expression, zone, options)) &&
                          written;
            }
        }
        // Printed whether the task was written or left out, so an approximate export still shows
        // where it departs from the store.
        for (const std::string& d : t.differences) report << "  difference: " << d << "\n";
        for (const std::string& n : t.notes) report << "  note: " << n << "\n";
    }
    // Replaces the whole file, so lines from an earlier export or added by hand do not survive.
    // With no task exported it holds just the heading comment.
    if (options.format == Format::Cron) written = WriteText(options.target, crontab) && written;
    report << exported << " of " << engine.m_nTaskCount << " tasks written to " << options.target
           << "\n";
    // Tasks left out do not count as a failure; only a file that could not be written does.
    return written ? 0 : 1;
}
