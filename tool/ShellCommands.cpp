/*
 * Carries out shell commands by asking the running program over its local socket; the store path
 * serves to find that socket and is not opened here. Arguments are parsed first, then one JSON
 * request goes out as a line, and answer lines are read until one is not a "wait" message. The
 * caller turns that last answer into text and an exit status. Status 2 means unfitting arguments,
 * kNotRunningExit that no program could be reached, 1 that the request failed or got no answer,
 * and 0 success.
 */
#include "ShellCommands.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "InstanceChannel.h"
#include "LocalSocketGuards.h"
#include "TaskListText.h"

namespace {

// A socket that is there but refuses may be one being replaced by a program that just started.
constexpr int kConnectRetryMs = 1500;

struct ShellArgs {
    std::string store;
    std::string title;
    bool json = false;
};

// [--store FILE] [--json] around the title, when the command takes one; nothing (after the
// usage message) when the arguments do not fit.
std::optional<ShellArgs> ParseShellArgs(const ToolArgs& args, bool takesTitle, bool takesJson) {
    ShellArgs parsed;
    bool haveTitle = false, optionsEnd = false;
    // After "--" the next argument is taken as the title even if it starts with a dash. A
    // "--store" without a value matches no branch and ends in the usage message. An empty title is
    // accepted, which is why haveTitle is kept apart from the text.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnd && arg == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && arg == "--store" && i + 1 < args.size()) {
            parsed.store = args[++i];
        } else if (!optionsEnd && arg == "--json" && takesJson) {
            parsed.json = true;
        } else if (takesTitle && !haveTitle && (optionsEnd || arg.empty() || arg[0] != '-')) {
            parsed.title = arg;
            haveTitle = true;
        } else {
            ToolUsage();
            return std::nullopt;
        }
    }
    if (takesTitle && !haveTitle) {
        ToolUsage();
        return std::nullopt;
    }
    if (parsed.store.empty()) parsed.store = DefaultStorePath();
    return parsed;
}

// QCoreApplication keeps references to argc and argv, so they are static to outlive it. Null means
// that an application already exists and its owner keeps it; otherwise the caller must hold the
// result while it uses the socket.
std::unique_ptr<QCoreApplication> ToolApplication() {
    if (QCoreApplication::instance()) return nullptr;
    static int argc = 1;
    static char name[] = "vantrell-tool";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

int NotRunning(const std::string& store, const std::string& why = {}) {
    std::cerr << "Vantrell is not running";
    // The paths are compared as text, so another spelling of the default path is still named in
    // the message.
    if (store != DefaultStorePath()) std::cerr << " on " << store;
    if (!why.empty()) std::cerr << " (" << why << ")";
    std::cerr << "\n";
    return kNotRunningExit;
}

// Sends one request and gives the program's last answer line; the lines before it ("wait")
// are said on standard error. An exit status instead when there is no answer.
struct Exchange {
    std::optional<QJsonObject> answer;
    // Starts as failure, so that every early return after the connection is made reports 1 without
    // setting it.
    int exit = 1;
};

Exchange Ask(const std::string& store, const QJsonObject& request) {
    Exchange result;
    std::string why;
    const std::string path = InstanceSocketPath(store, &why);
    if (path.empty()) {
        result.exit = NotRunning(store, why);
        return result;
    }
    // Declared before the socket so that it is destroyed after it.
    const auto app = ToolApplication();
    QLocalSocket socket;
    QDeadlineTimer deadline(kConnectRetryMs);
    for (;;) {
        socket.connectToServer(QString::fromStdString(path));
        if (socket.waitForConnected(1000)) break;
        // No socket: no program listens for this store.
        std::error_code error;
        // With no socket at the path, waiting is pointless and the loop ends at once. One that is
        // there but refuses is tried again every 100 ms until the deadline. symlink_status does
        // not follow links, so a link at the path does not count as a socket.
        if (!std::filesystem::is_socket(std::filesystem::symlink_status(path, error)) ||
            deadline.hasExpired()) {
            result.exit = NotRunning(store);
            return result;
        }
        QThread::msleep(100);
    }
    // The program runs as this user, or it is not the program it says it is.
    if (!platform::PeerIsThisUser(static_cast<int>(socket.socketDescriptor()))) {
        std::cerr << path << ": the program on this socket is not run by this user; not asked\n";
        return result;
    }
    // The newline ends the request. Compact JSON contains no line break of its own, so one request
    // is exactly one line.
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    socket.flush();
    QByteArray received;
    bool anyLine = false;
    for (;;) {
        // Complete lines are used up before the connection state is looked at, so an answer sent
        // just before the program closes the socket still counts. The one-second wait below is no
        // limit on the answer: while the connection lasts, the loop goes on, which a long run
        // needs.
        while (socket.canReadLine()) {
            const QByteArray line = socket.readLine().trimmed();
            anyLine = true;
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            if (object.contains("wait")) {
                std::cerr << "vantrell-tool: " << object.value("wait").toString().toStdString()
                          << "\n";
                continue;
            }
            // A line that is no JSON object ends up here as an empty object, in which "ok" reads
            // as false.
            result.answer = object;
            result.exit = 0;
            return result;
        }
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0) break;
        socket.waitForReadyRead(1000);
    }
    // A "wait" line shows that the request was understood, so a close after one means the program
    // ended; a close without any line is taken as a refusal of the request.
    std::cerr << (anyLine ? "Vantrell ended before it answered\n"
                          : "the running Vantrell does not take this request (an older "
                            "version?)\n");
    return result;
}

// Counts characters instead of bytes, so that the table's columns line up for titles outside
// ASCII: a two-byte letter moves `i` on by two and adds one.
std::size_t Width(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t length = Utf8SequenceAt(text, i);
        if (length > 1) i += length - 1;
        ++count;
    }
    return count;
}

std::string Padded(const std::string& text, std::size_t width) {
    const std::size_t have = Width(text);
    // The comparison guards the unsigned subtraction, which would wrap to a huge count for text
    // wider than the column.
    return text + std::string(have < width ? width - have : 0, ' ');
}

// An answer of {"ok", "text"}: the text on the stream its outcome belongs on.
int SimpleOutcome(const Exchange& exchange) {
    if (!exchange.answer) return exchange.exit;
    const bool ok = exchange.answer->value("ok").toBool();
    (ok ? std::cout : std::cerr) << exchange.answer->value("text").toString().toStdString() << "\n";
    return ok ? 0 : 1;
}

int Titled(const ToolArgs& args, const char* command) {
    const std::optional<ShellArgs> parsed = ParseShellArgs(args, true, false);
    if (!parsed) return 2;
    return SimpleOutcome(Ask(
        parsed->store, {{"command", command}, {"title", QString::fromStdString(parsed->title)}}));
}

int Untitled(const ToolArgs& args, const char* command) {
    const std::optional<ShellArgs> parsed = ParseShellArgs(args, false, false);
    if (!parsed) return 2;
    return SimpleOutcome(Ask(parsed->store, {{"command", command}}));
}

}  // namespace

std::string DefaultStorePath() {
    std::string data;
    // A relative XDG_DATA_HOME is ignored like an unset one, as the XDG base directory rules
    // demand.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        data = xdg;
    } else {
        const char* home = std::getenv("HOME");
        data = std::string(home ? home : "") + "/.local/share";
    }
    return data + "/vantrell/Programs/Archive.txt";
}

int StatusCommand(const ToolArgs& args) {
    const std::optional<ShellArgs> parsed = ParseShellArgs(args, false, true);
    if (!parsed) return 2;
    const Exchange exchange = Ask(parsed->store, {{"command", "status"}});
    if (!exchange.answer) return exchange.exit;
    const QJsonObject& answer = *exchange.answer;
    const QJsonArray tasks = answer.value("tasks").toArray();
    const bool stopped = answer.value("suspendAll").toString() == "Yes";
    const std::string running = answer.value("running").toString().toStdString();
    if (parsed->json) {
        // The keys are built anew here instead of passing the answer through, so scripts see
        // "state" where the program says "status". A task that has not run gets null for both
        // result fields, which keeps it apart from a failed one.
        QJsonArray shown;
        for (const QJsonValue task : tasks) {
            const QJsonObject t = task.toObject();
            shown.append(QJsonObject{
                {"title", t.value("title")},
                {"type", t.value("type")},
                {"state", t.value("status")},
                {"nextRun", t.value("nextRun")},
                {"lastResult",
                 t.value("hasRun").toBool() ? t.value("lastResult") : QJsonValue(QJsonValue::Null)},
                {"lastRunOk", t.value("hasRun").toBool() ? t.value("lastResultOk")
                                                         : QJsonValue(QJsonValue::Null)}});
        }
        const QJsonObject out{{"store", QString::fromStdString(parsed->store)},
                              {"schedulingStopped", stopped},
                              {"running", running.empty() ? QJsonValue(QJsonValue::Null)
                                                          : QString::fromStdString(running)},
                              {"tasks", shown}};
        std::cout << QJsonDocument(out).toJson(QJsonDocument::Indented).toStdString();
        return 0;
    }
    std::cout << (stopped ? "Scheduling: stopped (Stop all); no task runs on its schedule\n"
                          : "Scheduling: every task runs as its state says\n");
    if (!running.empty()) std::cout << "Running: " << running << "\n";
    if (tasks.isEmpty()) {
        std::cout << "No tasks\n";
        return 0;
    }
    struct Row {
        std::string title, next, state, last;
    };
    // The headings are an ordinary first row, so they count towards the column widths. With a
    // longest title of 3 characters, "TITLE" still sets the width to 5, plus 2 blanks of space.
    std::vector<Row> rows{{"TITLE", "NEXT RUN", "STATE", "LAST RESULT"}};
    for (const QJsonValue task : tasks) {
        const QJsonObject t = task.toObject();
        rows.push_back({t.value("title").toString().toStdString(),
                        t.value("nextRunText").toString().toStdString(),
                        t.value("status").toString().toStdString(),
                        t.value("hasRun").toBool() ? t.value("lastResult").toString().toStdString()
                                                   : "never run"});
    }
    std::size_t title = 0, next = 0, state = 0;
    for (const Row& row : rows) {
        title = std::max(title, Width(row.title));
        next = std::max(next, Width(row.next));
        state = std::max(state, Width(row.state));
    }
    for (const Row& row : rows)
        std::cout << Padded(row.title, title + 2) << Padded(row.next, next + 2)
                  << Padded(row.state, state + 2) << row.last << "\n";
    return 0;
}

int RunCommand(const ToolArgs& args) {
    const std::optional<ShellArgs> parsed = ParseShellArgs(args, true, false);
    if (!parsed) return 2;
    const Exchange exchange =
        Ask(parsed->store, {{"command", "run"}, {"title", QString::fromStdString(parsed->title)}});
    if (!exchange.answer) return exchange.exit;
    // `ran` chooses the stream and `ok` the exit status: a task that ran but failed prints its
    // lines on standard output and still exits with 1.
    const bool ran = exchange.answer->value("ran").toBool();
    for (const QJsonValue line : exchange.answer->value("lines").toArray())
        (ran ? std::cout : std::cerr) << line.toString().toStdString() << "\n";
    return exchange.answer->value("ok").toBool() ? 0 : 1;
}

int SuspendCommand(const ToolArgs& args) { return Titled(args, "suspend"); }
int ResumeCommand(const ToolArgs& args) { return Titled(args, "resume"); }
int StopAllCommand(const ToolArgs& args) { return Untitled(args, "stop-all"); }
int ResumeAllCommand(const ToolArgs& args) { return Untitled(args, "resume-all"); }
