// The program's own settings, apart from the task store: a Qt INI file at
// ${XDG_CONFIG_HOME:-~/.config}/vantrell/vantrell.conf. Each getter gives its default when the
// file, the key or a usable value is missing.
#pragma once

#include <string>

namespace ProgramSettings {

// The settings file's path.
std::string Path();

// A number under `key` ("group/name"), or `fallback` when it is missing or not a number.
double Number(const char* key, double fallback);

// A whole number of seconds under `key` ("group/name"): `fallback` when it is missing, not a
// number or below `minimum`; at most `maximum`.
long Seconds(const char* key, long fallback, long minimum = 1, long maximum = 7 * 24 * 3600);

// The overall time a network transfer (an FTP get or put, a web download) may take, and a
// server command (an FTP delete, rename, mkdir or rmdir), before the run is given up.
inline constexpr const char* kTransferLimitKey = "network/transferLimitSeconds";
inline constexpr const char* kCommandLimitKey = "network/commandLimitSeconds";
inline constexpr long kDefaultTransferLimit = 2 * 3600;
inline constexpr long kDefaultCommandLimit = 5 * 60;
long TransferLimitSeconds();
long CommandLimitSeconds();

// A task that keeps failing is warned about after this many failed runs in a row, or when this
// many of its periods have passed without a run that went well; 0 turns a rule off.
inline constexpr const char* kWarnAfterFailedRunsKey = "alerts/failedRunsInARow";
inline constexpr const char* kWarnAfterPeriodsKey = "alerts/periodsWithoutSuccess";
inline constexpr int kDefaultWarnAfter = 3;

// Whether daily and weekly tasks keep their clock time when daylight saving changes (calendar
// days at the same wall-clock time) instead of stepping 24 hours of elapsed time. Off unless
// the user turned it on (Configure > Computer).
inline constexpr const char* kKeepClockTimeKey = "schedule/keepClockTime";
bool KeepClockTime();
// Writes the choice; false when the file could not be written.
bool SetKeepClockTime(bool keep);

// How long a run of an internet task (FTP, web download, e-mail) that comes due while the
// computer has no network is held for the network to come back; 0 holds nothing.
inline constexpr const char* kNetworkWaitKey = "network/waitForNetworkSeconds";
inline constexpr long kDefaultNetworkWait = 10 * 60;
long NetworkWaitSeconds();

}  // namespace ProgramSettings
