// Waking the screen through the desktop's screen saver service on the session bus, where the
// display is not an X server (a Wayland session): org.freedesktop.ScreenSaver and GNOME's own
// name both get SimulateUserActivity. Without a session bus nothing happens; nothing waits.
#pragma once

namespace notify {

void WakeScreenOverSessionBus();

}  // namespace notify
