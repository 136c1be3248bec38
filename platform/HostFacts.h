// Facts about the machine and the process this code runs in: the host's name and the
// process's id.
#pragma once

#include <string>

namespace platform {

// This host's name as the system gives it (cut to 254 bytes); empty when it cannot be asked.
std::string HostName();

// The id of this process.
long ProcessId();

}  // namespace platform
