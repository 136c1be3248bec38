// Whether the user's session bus is there to be used.
#pragma once

namespace notify {

// True when a session bus address is known (the environment, or the bus socket in the runtime
// directory). Only an existing bus is used: the library would otherwise try to start one.
bool SessionBusKnown();

}  // namespace notify
