// Menus as data, and the menu bar built from them. A menu item triggers the owner's command
// callback with its command id, the way a window receives its menu commands.
#pragma once

#include <functional>
#include <span>

class QAction;
class QMenuBar;
class QWidget;

struct MenuItem {
    const char* text;  // UTF-8; nullptr makes a separator
    int id;
};

struct MenuPopup {
    const char* text;
    std::span<const MenuItem> items;
};

struct MenuTemplate {
    int id;
    std::span<const MenuPopup> popups;
};

// The menu with this resource id, or nullptr.
const MenuTemplate* FindMenuTemplate(int id);

// A menu bar (not the platform's global one) whose items call onCommand(id).
QMenuBar* BuildMenuBar(const MenuTemplate& menu, QWidget* parent,
                       std::function<void(int)> onCommand);

// The action of a command id in a menu bar built above, or nullptr.
QAction* FindMenuAction(const QMenuBar& bar, int id);
