// The menu templates as data, and building a menu bar from one that sends the owner's commands.
#include "Menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <cstring>
#include <map>

#include "ResourceIds.h"

namespace {

// Holds the fixed menu tables and turns one into a menu bar. BuildMenuBar fills each popup with
// its template items and then the additions registered for that menu, so SetMenuAdditions has to
// run first; a bar already built doesn't change. Each action carries its command id as data, which
// FindMenuAction reads back.
const MenuItem kOptions[] = {
    {"Save Activity Log", ID_OPTIONS_SAVE_ACTIVITY_LOG},
    {"Save Task List", ID_OPTIONS_SAVE_TASK_LIST},
    {nullptr, 0},
    {"Run hidden in system tray", ID_OPTIONS_RUN_HIDDEN},
    {nullptr, 0},
    // After the items of old, so that their keyboard paths stay as they were.
    {"Upcoming runs", ID_OPTIONS_UPCOMING_RUNS},
    {nullptr, 0},
    {"Exit Vantrell", ID_OPTIONS_EXIT},
};
const MenuItem kConfigure[] = {
    {"Computer", ID_CONFIGURE_COMPUTER},
    {"Internet", ID_CONFIGURE_INTERNET},
};
const MenuItem kHelp[] = {
    {"Vantrell Help", ID_HELP_CONTENTS},       {nullptr, 0},
    {"Uninstall Vantrell", ID_HELP_UNINSTALL}, {nullptr, 0},
    {"About Vantrell", ID_HELP_ABOUT},
};

// The popups of the task kinds start empty: each kind adds its own item (TaskKind rows).
const MenuPopup kMainMenuPopups[] = {
    {"&Options", kOptions}, {"&Configure", kConfigure}, {"&Utilities", {}}, {"&Programs", {}},
    {"&Internet", {}},      {"Micro&soft", {}},         {"A&rchive", {}},   {"&Help", kHelp},
};

const MenuTemplate kMenus[] = {
    {IDR_MAIN_MENU, kMainMenuPopups},
};

std::map<int, std::vector<MenuAddition>>& Additions() {
    static std::map<int, std::vector<MenuAddition>> additions;
    return additions;
}

}  // namespace

void SetMenuAdditions(int menuId, std::vector<MenuAddition> additions) {
    // Stable, so additions with equal order keep the sequence they were passed in.
    std::stable_sort(
        additions.begin(), additions.end(),
        [](const MenuAddition& a, const MenuAddition& b) { return a.order < b.order; });
    Additions()[menuId] = std::move(additions);
}

const MenuTemplate* FindMenuTemplate(int id) {
    for (const MenuTemplate& m : kMenus)
        if (m.id == id) return &m;
    return nullptr;
}

QMenuBar* BuildMenuBar(const MenuTemplate& menu, QWidget* parent,
                       const std::function<void(int)>& onCommand) {
    auto* bar = new QMenuBar(parent);
    bar->setNativeMenuBar(false);
    const auto addItem = [bar, &onCommand](QMenu* m, const char* text, int id) {
        QAction* action = m->addAction(QString::fromUtf8(text));
        action->setData(id);
        // The callback is captured by copy because the connection outlives this call, while the
        // outer lambda may hold a reference.
        QObject::connect(action, &QAction::triggered, bar, [onCommand, id] {
            if (onCommand) onCommand(id);
        });
    };
    // For a menu without additions this creates an empty entry, and the loop below adds nothing.
    const std::vector<MenuAddition>& additions = Additions()[menu.id];
    for (const MenuPopup& popup : menu.popups) {
        QMenu* m = bar->addMenu(QString::fromUtf8(popup.text));
        for (const MenuItem& item : popup.items) {
            if (item.text)
                addItem(m, item.text, item.id);
            else
                m->addSeparator();
        }
        // The texts are compared with their ampersands: an addition for "Microsoft" would not
        // match "Micro&soft" and would be left out silently.
        for (const MenuAddition& item : additions)
            if (item.popup && std::strcmp(item.popup, popup.text) == 0)
                addItem(m, item.text, item.id);
    }
    return bar;
}

QAction* FindMenuAction(const QMenuBar& bar, int id) {
    for (QAction* top : bar.actions()) {
        if (!top->menu()) continue;
        // Searches one level of popups. Separators are skipped because their empty data reads as 0
        // and would match an id of 0.
        for (QAction* a : top->menu()->actions())
            if (!a->isSeparator() && a->data().toInt() == id) return a;
    }
    return nullptr;
}
