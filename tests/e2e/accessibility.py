#!/usr/bin/python3
"""Reads the running program's accessibility tree over AT-SPI: the main window, then every
dialog its menus open (each through the menu item's own action, as a screen reader would), and
fails on a control that takes the keyboard focus but has no name.

    accessibility.py APP_NAME REPORT_FILE
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

# Roles of the controls a user works with; the items inside them (cells, list items) are read
# by the control's own name and their text.
CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE,
    pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_CALENDAR,
}


def find_app(name):
    for _ in range(150):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def unnamed(acc, where, out):
    try:
        role, name, states = acc.getRole(), acc.name, acc.getState()
    except Exception:
        return
    if not states.contains(pyatspi.STATE_SHOWING):
        return
    if role in CONTROLS and states.contains(pyatspi.STATE_FOCUSABLE) and not name.strip():
        out.append("%s: a %s without a name (%d children)" % (where, acc.getRoleName(),
                                                              acc.childCount))
    if role in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TREE_ITEM):
        return
    for child in acc:
        if child is not None:
            unnamed(child, where, out)


def windows(app):
    return [w for w in app if w is not None and w.getState().contains(pyatspi.STATE_SHOWING)]


def menu_items(app):
    items = []
    def walk(acc, path):
        for child in acc:
            if child is None:
                continue
            if child.getRole() == pyatspi.ROLE_MENU_ITEM and child.childCount == 0:
                items.append((path + [child.name], child))
            walk(child, path + ([child.name] if child.getRole() == pyatspi.ROLE_MENU_ITEM else []))
    for w in app:
        if w is not None and w.name == "Vantrell":
            for child in w:
                if child is not None and child.getRole() == pyatspi.ROLE_MENU_BAR:
                    walk(child, [])
    return items


def press(acc):
    """Does the control's action. A menu item that opens a modal dialog answers only once the
    dialog has closed: the call's short time-out lets the walk go on meanwhile."""
    action = acc.queryAction()
    if not action.nActions:
        return False
    index = 0
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click", "activate", "trigger"):
            index = i
            break
    try:
        action.doAction(index)
    except GLib.GError:
        pass
    return True


def close(window):
    """Leaves a dialog by its Cancel (or OK, Close), else by Escape, as a keyboard user would."""
    for name in ("cancel", "ok", "close"):
        for acc in pyatspi.findAllDescendants(
                window, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON
                and a.name.replace("&", "").strip().lower() == name):
            press(acc)
            return True
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % window.name],
                           capture_output=True, text=True).stdout.split()
    for wid in found[-1:]:
        subprocess.run(["xdotool", "windowfocus", "--sync", wid, "key", "Escape"])
        return True
    return False


def main():
    Atspi.set_timeout(1500, 15000)
    app = find_app(sys.argv[1])
    if app is None:
        print("FAIL: the program is not on the accessibility bus")
        return 1
    problems = []
    main_window = [w for w in windows(app) if w.name == "Vantrell"]
    if not main_window:
        print("FAIL: no main window in the tree")
        return 1
    unnamed(main_window[0], "main window", problems)
    skip = {"Exit Vantrell", "Run hidden in system tray", "Vantrell Help", "Uninstall Vantrell"}
    opened = 0
    for path, item in menu_items(app):
        if path[-1] in skip:
            continue
        before = {w.name for w in windows(app)}
        press(item)
        window = None
        for _ in range(50):
            time.sleep(0.1)
            new = [w for w in windows(app) if w.name not in before or (w.name == "Vantrell" and False)]
            if new:
                window = new[0]
                break
        if window is None:
            continue
        opened += 1
        time.sleep(0.3)
        unnamed(window, " > ".join(path) + " (" + window.name + ")", problems)
        if not close(window):
            problems.append("%s: no Cancel, OK or Close to leave it by" % window.name)
        for _ in range(50):
            if window.name not in {w.name for w in windows(app)}:
                break
            time.sleep(0.1)
    with open(sys.argv[2], "w") as report:
        report.write("%d dialogs opened from the menus\n" % opened + "\n".join(problems) + "\n")
    if opened < 10:
        print("FAIL: only %d dialogs opened from the menus" % opened)
        return 1
    if problems:
        print("FAIL: focusable controls without a name:\n  " + "\n  ".join(problems))
        return 1
    print("accessibility: the main window and %d dialogs, every control named" % opened)
    return 0


if __name__ == "__main__":
    sys.exit(main())
