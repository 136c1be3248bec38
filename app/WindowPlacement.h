// The main window's size and place. They are remembered between starts in the program's
// settings (window/geometry in vantrell.conf, never in the store); a first start opens the
// window large enough for the task list's columns and ten lines of the activity log, within
// the screen.
#pragma once

class CDialog;
class QAbstractItemView;
class QTableView;
class QTreeView;

// The program itself places and remembers its window; windows made elsewhere (the tests') keep
// the template's size and leave the settings alone unless they ask for it too.
void EnableMainWindowPlacement(bool enabled = true);

// Before the window's first show: the remembered geometry, else the size that shows the list's
// columns and ten log lines.
void PlaceMainWindow(CDialog& window, QTreeView* taskList, QTableView* log);
// When the window closes: remembers its geometry (only once it has been shown).
void RememberMainWindow(const CDialog& window);

inline constexpr int kLogLinesAtFirstStart = 10;
