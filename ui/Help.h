// The help viewer: the program's HTML help file, shown in a window of its own at the anchor of a
// numeric help context. The file has the executable's base name and sits beside it
// (Vantrell.html beside Vantrell).
//
// The help file describes every command, also those a build does not have yet. A part that only
// applies when a menu command is available carries a comment right after it:
//   <!--unavailable 32773: <p><i>This kind of task comes in a later version.</i></p>-->
// When command 32773 is not available (its menu item is greyed out, as the availability check
// given to SetHelpAvailability says), the text after the colon takes the comment's place;
// otherwise the comment stays a comment and nothing shows. Without a check, everything counts
// as available. Escape and Ctrl+W close the viewer.
#pragma once

#include <functional>
#include <string>

class QTextBrowser;

// The help file's path: the one set below, else <executable dir>/<executable base name>.html.
std::string HelpFilePath();
// Overrides the path (tests); an empty path restores the default.
void SetHelpFilePath(std::string path);

// Opens the help file at the anchor of context (the top for 0 or an unknown context). When the
// file is missing shows "Failed to launch help." and returns false.
bool OpenHelp(unsigned context);
// Opens the help file at its contents (the top).
bool OpenHelpContents();
// Closes the viewer if it is open.
void CloseHelp();
// Whether a menu command is available; the main window passes its menu's enabled state.
void SetHelpAvailability(std::function<bool(int command)> available);
// The help text as the viewer shows it: the "unavailable" comments of the commands that are not
// available replaced by their text.
std::string HelpTextForThisBuild(const std::string& html);

// The viewer's text browser while the viewer exists, else nullptr.
QTextBrowser* HelpBrowser();
