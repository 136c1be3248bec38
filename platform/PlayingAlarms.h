// The alarms that sound now, so that the program can stop them. An alarm helper, while it plays,
// keeps a file "alarms/<pid>" in the user's runtime directory (UserRuntimeDir.h) that holds the
// Programs directory it was started for. Stopping an alarm sends it SIGTERM, but only when that
// pid is still an alarm helper of this user for that directory (its owner, its executable and
// its command line say so); the helper then ends its sound and records the run as stopped.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The directory of the files, made when missing; "" (and the reason in why) when there is no
// such directory of this user's.
std::string PlayingAlarmsDirectory(std::string* why = nullptr);

// Registers this process as an alarm playing for programsDir. Returns the file's path, or ""
// (and the reason in why) when it could not be written; the alarm plays all the same.
std::string RegisterPlayingAlarm(const std::string& programsDir, std::string* why = nullptr);
// Removes the file again (nothing when path is empty).
void UnregisterPlayingAlarm(const std::string& path);

// Whether `pid` is an alarm helper of this user started for programsDir: the process belongs
// to this user, runs the helper ("vantrell-helper", also when started through a link to it)
// and its command line is "-cp <programsDir>[;...] Alarm ...".
bool IsAlarmHelperFor(int pid, const std::string& programsDir);

// The pids of the alarms that sound now for programsDir. Files whose process has gone, or is
// no such helper any more, are removed on the way.
std::vector<int> PlayingAlarmsFor(const std::string& programsDir);

// Asks each of them to stop (SIGTERM), checking each once more right before the signal; the
// number that were asked.
int StopPlayingAlarms(const std::string& programsDir);

}  // namespace platform
