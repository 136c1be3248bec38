// Waking the X11 screen: resetting the screen saver and switching the display on through DPMS.
#include "WakeInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

#include <cstdlib>

namespace platform {

void WakeScreen() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return;
    Display* display = XOpenDisplay(name);
    if (!display) return;
    XResetScreenSaver(display);
    int eventBase = 0, errorBase = 0;
    if (DPMSQueryExtension(display, &eventBase, &errorBase) && DPMSCapable(display))
        DPMSForceLevel(display, DPMSModeOn);
    XFlush(display);
    XCloseDisplay(display);
}

}  // namespace platform
