// The store file format: a plain sequence of length-prefixed texts (StoreString) in a fixed
// order. Reading never trusts a length or count: everything is bounded by the bytes left.
// Reading and writing the file itself is StoreFileIo.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ActivityLogLines.h"
#include "TaskTable.h"

inline constexpr const char* kFormatTag = "VantrellWin10";
inline constexpr const char* kStoreFileName = "Archive.txt";

struct RememberedValues {
    std::string accessPath;
    std::string excelPath;
    std::string wordPath;
    std::string powerPointPath;
    std::string lotus123Path;
    std::string wordProPath;
    std::string mailServer;
    std::string proxyServer;
};

// Everything one store file holds, in file order.
struct StoreContents {
    std::string formatTag;
    std::string taskCount;
    std::string suspendAll;
    TaskTable table;
    std::string rowSeparator;  // the last one read; never checked
    std::string logCount;
    ActivityLogLines logLines;
    RememberedValues remembered;
    std::string wakeDelay;
};

// Appends one value in its length-prefixed form (1, 3 or 7 length bytes).
void AppendStoreString(std::string& out, std::string_view text);

// Takes a file's bytes piece by piece, in order; false stops the writing.
using BytePieceSink = std::function<bool(std::string_view piece)>;
// Gives all of a file's bytes to a sink; false when the sink refused a piece.
using BytePieceSource = std::function<bool(const BytePieceSink& put)>;

enum class StoreOutcome { New, Loaded, Damaged };

struct StoreLoadResult {
    StoreOutcome outcome = StoreOutcome::New;
    bool exists = false;  // the file was there (a new store: it was empty)
    std::string file;
    std::uint64_t offset = 0;  // where the value that could not be read starts
    std::string expected;      // what was expected there
    std::string message;       // one line for the user: file, offset and reason
    // Damaged, and a salvage was asked for and made: what could be read completely.
    bool salvaged = false;
    int tasksRecovered = 0;
    std::size_t logLinesRecovered = 0;
};

// What a salvage recovered, for messages: "10 tasks and 1 activity-log line".
std::string SalvageSummary(const StoreLoadResult& result);

// Parses a whole store image. Damaged input yields outcome Damaged and leaves `out` untouched;
// `salvage`, when given, then receives everything read completely before the damage: the task
// rows up to the last complete one (as far as the stored count reaches), the log lines, the
// flags and remembered values, with a task count that matches. What could not be read is what
// a new store holds (format tag, wake delay "1").
StoreLoadResult ParseStore(const std::string& bytes, StoreContents& out,
                           StoreContents* salvage = nullptr);
// The same, letting the activity log keep the image as its buffer (no copy of the lines).
StoreLoadResult ParseStore(std::string&& bytes, StoreContents& out,
                           StoreContents* salvage = nullptr);
// Serialises contents exactly in file order (no "NoData" fill, no password protection: the
// engine does both before calling this).
std::string SerializeStore(const StoreContents& contents);
// The same bytes in pieces of about a mebibyte (a long value whole), so that a save of a big log
// needs little memory beyond the log itself; false when `put` refused a piece.
bool SerializeStoreInPieces(const StoreContents& contents, const BytePieceSink& put);
// The size of the serialised contents.
std::uint64_t SerializedStoreSize(const StoreContents& contents);
