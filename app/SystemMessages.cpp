// The parts of the system-messages text, and the text they make.
#include "SystemMessages.h"

void SystemMessages::SetStartUp(bool firstStart, const std::string& state,
                                const std::string& notes) {
    m_bCounted = true;
    m_greeting = firstStart ? "\n Welcome to Vantrell " : "\n Welcome Back ";
    m_state = state;
    m_body = notes;
}

// m_running is kept, so a run under way is still named above the new text.
void SystemMessages::Replace(const std::string& text) {
    m_bCounted = false;
    m_greeting.clear();
    m_state.clear();
    m_body = text;
}

void SystemMessages::Append(const std::string& note) { m_body += note; }

void SystemMessages::SetRunning(const std::string& line) { m_running = line; }

std::string SystemMessages::CountLine(int scheduled, int expired) {
    std::string line = " You have " + std::to_string(scheduled) + " Scheduled Tasks";
    if (expired > 0) line += ", " + std::to_string(expired) + " expired";
    return line;
}

// `tasks` includes the expired ones: 5 tasks with 2 expired give " You have 3 Scheduled Tasks, 2
// expired".
std::string SystemMessages::Text(int tasks, int expired) const {
    std::string text;
    if (m_bCounted)
        text = m_greeting + "\n" + CountLine(tasks - expired, expired) + "\n" + m_state + m_body;
    else
        text = m_body;
    // The run under way comes first, where the field shows it without scrolling.
    if (!m_running.empty()) text = "\n " + m_running + text;
    return text;
}

void SystemMessages::Sync(std::string& shown, int tasks, int expired) {
    // The first call has nothing to compare with, so whatever `shown` held is overwritten. Later,
    // if "A" was composed and `shown` is now "AB", only "B" is appended and the count stays live;
    // any other change replaces the whole text and ends the count.
    if (m_bShownOnce && shown != m_lastShown) {
        if (shown.starts_with(m_lastShown))
            Append(shown.substr(m_lastShown.size()));
        else
            Replace(shown);
    }
    shown = Text(tasks, expired);
    m_lastShown = shown;
    m_bShownOnce = true;
}
