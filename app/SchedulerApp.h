// The application object: prepares the platform and runs the main window modally; the program
// ends when the window closes.
#pragma once

class CSchedulerApp {
public:
    // Runs the main window until it closes, then its shutdown. Always false: nothing runs after.
    bool InitInstance();

    // --hidden: the window starts hidden in the system tray.
    bool m_bStartHidden = false;
};
