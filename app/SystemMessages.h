// The text of the main window's system-messages field, kept as its parts so that the task count
// follows every change of the table: the greeting of the start, the count line, the state of
// scheduling, the notes that follow it (runs passed over, passwords that could not be opened, no
// tray), and while a scheduled run is under way, the line that names it.
#pragma once

#include <string>

class SystemMessages {
  public:
    // The start-up text. `firstStart`: the store did not exist before, so there is nobody to
    // welcome back.
    void SetStartUp(bool firstStart, const std::string& state, const std::string& notes);
    // The whole text is replaced (Stop all, Resume all): no greeting and no count follow.
    void Replace(const std::string& text);
    // A note at the end of what is shown now.
    void Append(const std::string& note);
    // The line that names the run under way; empty when none is.
    void SetRunning(const std::string& line);

    // The field's text for this many tasks in the table, of which `expired` have expired.
    std::string Text(int tasks, int expired) const;

    // Brings `shown` (the window's member, which other code may also have written) up to date:
    // a text written there since the last call is taken over as it is (kept whole, or as a
    // note when it only added to the end), then the text is composed again.
    void Sync(std::string& shown, int tasks, int expired);

    // The count line: " You have N Scheduled Tasks", and ", M expired" when some are.
    static std::string CountLine(int scheduled, int expired);

  private:
    bool m_bCounted = false;  // the greeting and count are shown (from start-up until a Replace)
    std::string m_greeting;
    std::string m_state;
    std::string m_body;  // a replacing text, or what follows the count line
    std::string m_running;
    std::string m_lastShown;
    bool m_bShownOnce = false;
};
