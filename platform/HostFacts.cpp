// The host's name and the process id (HostFacts.h) with gethostname and getpid.
#include "HostFacts.h"

#include <unistd.h>

namespace platform {

std::string HostName() {
    char name[256] = "";
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

long ProcessId() { return long(::getpid()); }

}  // namespace platform
