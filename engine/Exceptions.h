// Run-day exceptions: which next runs of a task are to be skipped.
#pragma once

#include <string>

#include "DateTime.h"

// True when a run at `next` falls into one of the exception codes ("0".."9", "A", "B"; any
// other character counts as "0"). "NoData" (an empty cell after a save) holds no codes.
bool ExceptionsSkipRun(const std::string& codes, const DateTimeFields& next);
