#!/usr/bin/python3
"""Waits until the running program's main window shows a text, read over AT-SPI as a screen
reader reads it: a cell of the task list, or the system messages.

    read_window.py APP_NAME cell|messages TEXT [SECONDS]

Exits 0 once a cell (or the system messages) holds TEXT, 1 when it does not within SECONDS
(90 by default), printing what it saw last.
"""
import sys
import time

import pyatspi


def find_app(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def texts(acc, want_cells, out):
    try:
        role = acc.getRole()
    except Exception:
        return
    if want_cells and role in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE_ITEM):
        out.append(acc.name)
        return
    if not want_cells and role == pyatspi.ROLE_TEXT:
        text = acc.queryText()
        out.append(text.getText(0, text.characterCount))
        return
    for child in acc:
        if child is not None:
            texts(child, want_cells, out)


def main():
    name, kind, wanted = sys.argv[1], sys.argv[2], sys.argv[3]
    limit = float(sys.argv[4]) if len(sys.argv) > 4 else 90
    deadline = time.time() + limit
    seen = []
    while time.time() < deadline:
        app = find_app(name)
        if app is not None:
            seen = []
            try:
                texts(app, kind == "cell", seen)
            except Exception:
                pass
            if any(wanted in t for t in seen):
                return 0
        time.sleep(0.5)
    print("not shown within %g s: %r; last seen: %r" % (limit, wanted, seen))
    return 1


sys.exit(main())
