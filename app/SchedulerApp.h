// The application object: prepares the platform and runs the main window modally; the program
// ends when the window closes.
#pragma once

class CSchedulerApp {
  public:
    // Runs the main window until it closes, then its shutdown. Always false: nothing runs after.
    bool InitInstance();
    // The program's exit status: non-zero when the window could not start on its store.
    int ExitInstance() const { return m_nExitCode; }

    // --hidden: the window starts hidden in the system tray.
    bool m_bStartHidden = false;

  private:
    int m_nExitCode = 0;
};
