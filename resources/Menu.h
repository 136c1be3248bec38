// Menus as data, and the menu bar built from them. A menu item triggers the owner's command
// callback with its command id, the way a window receives its menu commands.
#pragma once

#include <functional>
#include <span>
#include <vector>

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

// An item that joins a popup of a menu from outside its template: the task kinds' "new task"
// commands. Within a popup they follow the template's own items, by order.
struct MenuAddition {
    const char* popup;  // the popup's text, as in the template
    const char* text;
    int id;
    int order;
};

// The items every menu bar built from the menu `menuId` gets besides its template's (replacing
// what was set before).
void SetMenuAdditions(int menuId, std::vector<MenuAddition> additions);

// The menu with this resource id, or nullptr.
const MenuTemplate* FindMenuTemplate(int id);

// A menu bar (not the platform's global one) whose items call onCommand(id).
QMenuBar* BuildMenuBar(const MenuTemplate& menu, QWidget* parent,
                       const std::function<void(int)>& onCommand);

// The action of a command id in a menu bar built above, or nullptr.
QAction* FindMenuAction(const QMenuBar& bar, int id);
