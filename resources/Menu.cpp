#include "Menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "ResourceIds.h"

namespace {

const MenuItem kOptions[] = {
    {"Save Activity Log", ID_OPTIONS_SAVE_ACTIVITY_LOG},
    {"Save Task List", ID_OPTIONS_SAVE_TASK_LIST},
    {nullptr, 0},
    {"Run hidden in system tray", ID_OPTIONS_RUN_HIDDEN},
    {nullptr, 0},
    {"Exit Vantrell", ID_OPTIONS_EXIT},
};
const MenuItem kConfigure[] = {
    {"Computer", ID_CONFIGURE_COMPUTER},
    {"Internet", ID_CONFIGURE_INTERNET},
};
const MenuItem kUtilities[] = {
    {"Alarms", ID_UTILITIES_ALARMS},
    {"Reminders", ID_UTILITIES_REMINDERS},
};
const MenuItem kPrograms[] = {
    {"Run programs or open files", ID_PROGRAMS_RUN},
};
const MenuItem kInternet[] = {
    {"Ftp Files", ID_INTERNET_FTP},
    {"Download web page", ID_INTERNET_DOWNLOAD},
    {"Send Email", ID_INTERNET_EMAIL},
};
const MenuItem kMicrosoft[] = {
    {"Excel ", ID_MICROSOFT_EXCEL},  // the trailing blank is part of the item's text
    {"Access", ID_MICROSOFT_ACCESS},
    {"Word", ID_MICROSOFT_WORD},
    {"PowerPoint", ID_MICROSOFT_POWERPOINT},
};
const MenuItem kArchive[] = {
    {"Basic", ID_ARCHIVE_BASIC},
    {"Advanced", ID_ARCHIVE_ADVANCED},
};
const MenuItem kHelp[] = {
    {"Vantrell Help", ID_HELP_CONTENTS},       {nullptr, 0},
    {"Uninstall Vantrell", ID_HELP_UNINSTALL}, {nullptr, 0},
    {"About Vantrell", ID_HELP_ABOUT},
};

const MenuPopup kMainMenuPopups[] = {
    {"&Options", kOptions},   {"&Configure", kConfigure}, {"&Utilities", kUtilities},
    {"&Programs", kPrograms}, {"&Internet", kInternet},   {"Micro&soft", kMicrosoft},
    {"A&rchive", kArchive},   {"&Help", kHelp},
};

const MenuTemplate kMenus[] = {
    {IDR_MAIN_MENU, kMainMenuPopups},
};

}  // namespace

const MenuTemplate* FindMenuTemplate(int id) {
    for (const MenuTemplate& m : kMenus)
        if (m.id == id) return &m;
    return nullptr;
}

QMenuBar* BuildMenuBar(const MenuTemplate& menu, QWidget* parent,
                       std::function<void(int)> onCommand) {
    auto* bar = new QMenuBar(parent);
    bar->setNativeMenuBar(false);
    for (const MenuPopup& popup : menu.popups) {
        QMenu* m = bar->addMenu(QString::fromUtf8(popup.text));
        for (const MenuItem& item : popup.items) {
            if (!item.text) {
                m->addSeparator();
                continue;
            }
            QAction* action = m->addAction(QString::fromUtf8(item.text));
            action->setData(item.id);
            const int id = item.id;
            QObject::connect(action, &QAction::triggered, bar, [onCommand, id] {
                if (onCommand) onCommand(id);
            });
        }
    }
    return bar;
}

QAction* FindMenuAction(const QMenuBar& bar, int id) {
    for (QAction* top : bar.actions()) {
        if (!top->menu()) continue;
        for (QAction* a : top->menu()->actions())
            if (!a->isSeparator() && a->data().toInt() == id) return a;
    }
    return nullptr;
}
