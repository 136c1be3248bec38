#include "ArchiveRun.h"

#include "FileCalls.h"
#include "TaskTable.h"

namespace {

const char* Result(bool ok) { return ok ? kArchiveSuccess : kArchiveFailure; }

}  // namespace

std::string RunBasicArchive(const BasicArchiveParams& params) {
    const std::string source = StoredText(params.source);
    const std::string target = StoredText(params.target);
    const bool noOverwrite = DecimalValue(params.noOverwrite) == 1;
    switch (DecimalValue(params.operation)) {
        case 0: return Result(platform::CopyFile(source, target, noOverwrite));
        case 1: return Result(platform::CreateOrEmptyFile(source));
        case 2: return Result(platform::DeleteFile(source));
        case 3:
        case 4: return Result(platform::MoveFile(source, target));
        case 5: return Result(platform::CreateDirectory(source));
        default: return kArchiveSuccess;
    }
}

std::string DatedName(int rule, std::time_t now) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local {};
    localtime_r(&now, &local);
    auto twoDigits = [](int value) {
        return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
    };
    const std::string day = twoDigits(local.tm_mday), hour = twoDigits(local.tm_hour),
                      minute = twoDigits(local.tm_min), year = twoDigits((local.tm_year + 1900) % 100);
    const std::string month = kMonths[local.tm_mon];
    switch (rule) {
        case 0: return month + year;
        case 1: return month + day + "-" + year;
        case 2: return hour + minute + month + day + "-" + year;
        default: return "";
    }
}

std::string RunAdvArchive(const AdvArchiveParams& params, std::time_t now) {
    const std::string source = StoredText(params.source);
    const std::string targetDir = StoredText(params.targetDir);
    std::string name = DatedName(DecimalValue(params.nameBasis), now);
    const int subdirRule = DecimalValue(params.subdirBasis);
    if (DecimalValue(params.subdirOn) == 1) {
        const std::string subdir = subdirRule == 0 || subdirRule == 1 ? DatedName(subdirRule, now)
                                                                      : "";
        name = subdir + "/" + name;
        platform::CreateDirectory(targetDir + "/" + subdir);  // it may exist already
    }
    // The extension is the source's last four characters, whatever they are.
    const std::string extension = source.size() >= 4 ? source.substr(source.size() - 4) : source;
    const std::string newPath = targetDir + "/" + name + extension;
    switch (DecimalValue(params.operation)) {
        case 2: return Result(platform::MoveFile(source, newPath));
        case 1: return Result(platform::CopyFile(source, newPath, true));
        case 0: return Result(platform::CreateDirectory(source + "/" + name));
        default: return kArchiveSuccess;
    }
}
