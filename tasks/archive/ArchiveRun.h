// What the two archive task kinds do when they run, apart from their dialogs.
#pragma once

#include <ctime>
#include <string>

inline constexpr const char* kArchiveSuccess = "No Error Detected";
inline constexpr const char* kArchiveFailure = "File Manipulation did not work";

// The stored parameters of a "Basic Archive" task, as text.
struct BasicArchiveParams {
    std::string operation;  // "0" copy, "1" create, "2" delete, "3" move, "4" rename, "5" mkdir
    std::string source;
    std::string target;
    std::string noOverwrite;  // "1": a copy never replaces an existing target
};

// The stored parameters of an "Adv Archive" task, as text.
struct AdvArchiveParams {
    std::string operation;  // "0" create directory, "1" copy, "2" move/rename
    std::string source;
    std::string targetDir;
    std::string nameBasis;    // "0" month, "1" date, "2" time
    std::string subdirOn;     // "1": into a dated subdirectory of targetDir
    std::string subdirBasis;  // "0" month, "1" date
};

// Runs the operation; gives kArchiveSuccess or kArchiveFailure. Source and target beginning with
// "~/" are taken from the home directory. After a failure, `reason` (when given) receives the
// system's reason and the path it is about, e.g. "No such file or directory: /home/kim/photo.txt";
// after a success it is emptied. The result text itself never carries the reason.
std::string RunBasicArchive(const BasicArchiveParams& params, std::string* reason = nullptr);
// Runs the operation with names made from `now` (local time); same results and reason.
std::string RunAdvArchive(const AdvArchiveParams& params, std::time_t now,
                          std::string* reason = nullptr);

// The dated name for a rule at a local time: 0 "Mar99", 1 "Mar19-99", 2 "1307Mar19-99";
// any other rule gives "".
std::string DatedName(int rule, std::time_t now);
