// The archive operations on real files: each basic operation, the dated names of the advanced kind,
// and the reason given for a failure.
#include "ArchiveRun.h"

#include <cerrno>
#include <cstring>

#include "FileCalls.h"
#include "PathFacts.h"
#include "PathRules.h"
#include "TaskTable.h"

namespace {

// A stored path as a run uses it: "NoData" is empty, "~/" is the home directory.
std::string RunPath(const std::string& stored) {
    return platform::ExpandHomePath(StoredText(stored));
}

std::string ReasonText(int error, const std::string& path) {
    return std::string(std::strerror(error)) + ": " + (path.empty() ? "(no path given)" : path);
}

// The outcome of one file call on one path.
std::string Outcome(bool ok, const std::string& path, std::string* reason) {
    if (ok) return kArchiveSuccess;
    if (reason) *reason = ReasonText(errno, path);
    return kArchiveFailure;
}

// The outcome of a call from source to target. The call's errno does not say which of the two
// paths it is about, so the source is looked at again: a source that is missing, unreadable (for
// a copy) or in a directory that cannot be changed (for a move) is the one to name.
std::string TwoPathOutcome(bool ok, bool copy, const std::string& source, const std::string& target,
                           std::string* reason) {
    if (ok) return kArchiveSuccess;
    const int error = errno;
    if (reason) {
        platform::PathKind kind = platform::KindOfEntry(source);
        if (kind == platform::PathKind::Missing) {
            *reason = ReasonText(errno, source);
        } else if (copy && (kind = platform::KindOf(source)) != platform::PathKind::RegularFile) {
            *reason = ReasonText(kind == platform::PathKind::Directory ? EISDIR : error, source);
        } else if ((error == EACCES || error == EPERM) &&
                   !platform::MayAccess(copy ? source : platform::DirectoryOf(source),
                                        copy ? platform::Access::Read : platform::Access::Write)) {
            *reason = ReasonText(error, source);
        } else {
            *reason = ReasonText(error, target);
        }
    }
    return kArchiveFailure;
}

}  // namespace

std::string RunBasicArchive(const BasicArchiveParams& params, std::string* reason) {
    if (reason) reason->clear();
    const std::string source = RunPath(params.source);
    const std::string target = RunPath(params.target);
    const bool noOverwrite = DecimalValue(params.noOverwrite) == 1;
    switch (DecimalValue(params.operation)) {
        case 0:
            return TwoPathOutcome(platform::CopyFile(source, target, noOverwrite), true, source,
                                  target, reason);
        case 1:
            return Outcome(platform::CreateOrEmptyFile(source), source, reason);
        case 2:
            return Outcome(platform::DeleteFile(source), source, reason);
        case 3:
        case 4:
            return TwoPathOutcome(platform::MoveFile(source, target), false, source, target,
                                  reason);
        case 5:
            return Outcome(platform::CreateDirectory(source), source, reason);
        default:
            return kArchiveSuccess;
    }
}

std::string DatedName(int rule, std::time_t now) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    localtime_r(&now, &local);
    auto twoDigits = [](int value) {
        return std::string{static_cast<char>('0' + value / 10 % 10),
                           static_cast<char>('0' + value % 10)};
    };
    const std::string day = twoDigits(local.tm_mday), hour = twoDigits(local.tm_hour),
                      minute = twoDigits(local.tm_min),
                      year = twoDigits((local.tm_year + 1900) % 100);
    const std::string month = kMonths[local.tm_mon];
    switch (rule) {
        case 0:
            return month + year;
        case 1:
            return month + day + "-" + year;
        case 2:
            return hour + minute + month + day + "-" + year;
        default:
            return "";
    }
}

std::string RunAdvArchive(const AdvArchiveParams& params, std::time_t now, std::string* reason) {
    if (reason) reason->clear();
    const std::string source = RunPath(params.source);
    const std::string targetDir = RunPath(params.targetDir);
    std::string name = DatedName(DecimalValue(params.nameBasis), now);
    const int subdirRule = DecimalValue(params.subdirBasis);
    if (DecimalValue(params.subdirOn) == 1) {
        const std::string subdir =
            subdirRule == 0 || subdirRule == 1 ? DatedName(subdirRule, now) : "";
        name = subdir + "/" + name;
        platform::CreateDirectory(targetDir + "/" + subdir);  // it may exist already
    }
    // The extension is the source's last four characters, whatever they are.
    const std::string extension = source.size() >= 4 ? source.substr(source.size() - 4) : source;
    const std::string newPath = targetDir + "/" + name + extension;
    switch (DecimalValue(params.operation)) {
        case 2:
            return TwoPathOutcome(platform::MoveFile(source, newPath), false, source, newPath,
                                  reason);
        case 1:
            return TwoPathOutcome(platform::CopyFile(source, newPath, true), true, source, newPath,
                                  reason);
        case 0:
            return Outcome(platform::CreateDirectory(source + "/" + name), source + "/" + name,
                           reason);
        default:
            return kArchiveSuccess;
    }
}
