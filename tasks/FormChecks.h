// What the task dialogs check before they hand a task on: the fields a task cannot run without,
// and the stored prompts ("Enter Server Name") that stand in a field until the user fills it.
#pragma once

#include <string>

class CDataExchange;
class CDialog;

// The default the main window remembers for a mail or proxy server until one is entered.
inline constexpr const char* kServerPrompt = "Enter Server Name";

// The value a run uses: a stored prompt is no value.
std::string WithoutPrompt(const std::string& value, const char* prompt = kServerPrompt);

// A text field whose member may hold a prompt: the prompt is shown as the field's greyed
// placeholder, never as its text. Taken back, an empty field leaves the prompt in a member that
// held it (what is stored stays as it was) and empties any other.
void DDX_TextOrPrompt(CDataExchange& dx, int id, std::string& value,
                      const char* prompt = kServerPrompt);

// Whether the text is empty or only blanks.
bool IsBlank(const std::string& text);

// Refuses the form: shows the message (exclamation icon), puts the focus on field id (0: none)
// and returns false.
bool RefuseField(CDialog& dialog, int id, const std::string& message);

// Why the path cannot be attached ("" when it can): it must name an existing regular file that
// can be read ("~/" is the home directory), and hold no comma, since the stored list is
// separated by commas.
std::string AttachmentProblem(const std::string& path);
