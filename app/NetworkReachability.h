// Whether the computer has a network, as Qt's network information reports it where one of its
// backends loads (NetworkManager, GLib); with none, the answer is yes, so nothing waits on a
// guess. The scheduler asks through SchedulerHost::NetworkReachable.
#pragma once

#include <functional>

namespace NetworkReachability {

// False only when a backend reports the computer disconnected.
bool Reachable();

// Tests put their own answer in place of the backend's (an empty function restores it).
void SetOverride(std::function<bool()> reachable);

}  // namespace NetworkReachability
