// The classes of the helper runtime, one function each. `args` are the class arguments that
// follow the class name on the command line. Each returns the process exit status (0 done,
// 1 the job failed, 2 the class cannot run here) and records its run in runs.log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

int RunProgramClass(const std::vector<std::string>& args);  // start a program or open a file
int RunMessageClass(const std::vector<std::string>& args);  // show a reminder window
int RunAlarmClass(const std::vector<std::string>& args);    // sound an alarm
int RunWwwClass(const std::vector<std::string>& args);      // download a web page
int RunMMailClass(const std::vector<std::string>& args);    // send an e-mail

// What the classes share, set up by the helper's main before a class runs.

// The Programs directory the helper was started for: the first entry of its class path.
const std::string& HelperClassPathDir();
void SetHelperClassPath(const std::string& classPath);
// A run that went well: appends "<kind> Task '<title>': <outcome>" to runs.log in that
// directory and, the first time, reports the outcome to the program that started the run.
// Never a password or a message body.
void RecordRun(std::string_view className, std::string_view outcome);
// A run that failed: says so on standard error, records it and gives the exit status 1.
int FailedRun(std::string_view className, std::string_view outcome);
// Records a failed run's outcome in runs.log, reports it to the program that started the run
// and raises a desktop notification of it (when a notification service runs); FailedRun does
// all that and also writes the outcome to stderr.
void RecordFailedRun(std::string_view className, std::string_view outcome);
// Tells the runner that started this helper that the parameter file has been read, so it may
// rewrite it for the next run. Harmless when the runner asked for no such signal, and when
// called more than once.
void SignalParametersRead();
// Takes the runner's signal descriptor out of the environment (children never see it).
void TakeParametersReadSignal();
// Takes the task's title out of the environment, for runs.log and the notification of a failure.
void TakeTaskTitle();
// Takes the report pipe out of the environment (children never see it or hold it).
void TakeReportChannel();
// The task's title the runner gave (empty when none).
const std::string& HelperTaskTitle();
// Whether a window can be shown (without a display the window system would abort the process).
bool HelperHasDisplay();
