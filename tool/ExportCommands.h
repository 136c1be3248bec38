// vantrell-tool export: writes a store's schedules for systemd timers, cron or Kubernetes
// CronJobs, each run made by the headless runner, and reports per task what does not translate.
#pragma once

#include "ToolCommands.h"

// export (--systemd DIR | --cron FILE | --kubernetes DIR --image IMAGE [--container-store PATH])
//        [--approximate] [--now "Www Mmm DD HH:MM:SS YYYY"] FILE
int ExportCommand(const ToolArgs& args);
