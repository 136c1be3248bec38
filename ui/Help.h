// The help viewer: the program's HTML help file, shown in a window of its own at the anchor of a
// numeric help context. The file has the executable's base name and sits beside it
// (Vantrell.html beside Vantrell).
#pragma once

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

// The viewer's text browser while the viewer exists, else nullptr.
QTextBrowser* HelpBrowser();
