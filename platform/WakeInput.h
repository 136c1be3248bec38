// Wakes the screen before a task runs: resets the X11 screen saver and switches the display on
// (DPMS) when a display is reachable; does nothing otherwise.
#pragma once

namespace platform {
void WakeScreen();
}
