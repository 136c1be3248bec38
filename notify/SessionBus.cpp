// Finding out whether the user's session bus can be reached.
#include "SessionBus.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace notify {

bool SessionBusKnown() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime && *runtime && std::filesystem::exists(std::string(runtime) + "/bus", error);
}

}  // namespace notify
