#!/usr/bin/python3
"""A notification service of the tests' own on the session bus: records every Notify call as
one JSON line in the file named by its argument and touches FILE.ready once it owns the name.
It announces actions; a test presses one through Invoke(id, key) of org.vantrell.TestNotifications
at the same path, which emits ActionInvoked as a desktop's notification would on a click.
It also owns the two screen saver names and records each SimulateUserActivity as {"wake": NAME}."""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"


class Notifications(dbus.service.Object):
    def __init__(self, bus, record):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.record = record
        self.last = 0

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        self.last += 1
        with open(self.record, "a", encoding="utf-8") as out:
            out.write(json.dumps({"app": str(app), "summary": str(summary), "body": str(body),
                                  "id": self.last, "actions": [str(a) for a in actions]}) + "\n")
        return self.last

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body", "body-markup", "actions"]

    @dbus.service.signal(NAME, signature="us")
    def ActionInvoked(self, id, key):
        pass

    @dbus.service.signal(NAME, signature="uu")
    def NotificationClosed(self, id, reason):
        pass

    @dbus.service.method("org.vantrell.TestNotifications", in_signature="us", out_signature="")
    def Invoke(self, id, key):
        self.ActionInvoked(id, key)

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("vantrell-test", "vantrell", "1", "1.2")


class ScreenSaver(dbus.service.Object):
    """The desktop's screen saver under one of its two names: records each wake."""

    def __init__(self, bus, name, path, record):
        super().__init__(bus, path)
        self.name = name
        self.record = record

    def wake(self):
        with open(self.record, "a", encoding="utf-8") as out:
            out.write(json.dumps({"wake": self.name}) + "\n")


class FreedesktopScreenSaver(ScreenSaver):
    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="", out_signature="")
    def SimulateUserActivity(self):
        self.wake()


class GnomeScreenSaver(ScreenSaver):
    @dbus.service.method("org.gnome.ScreenSaver", in_signature="", out_signature="")
    def SimulateUserActivity(self):
        self.wake()


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus)
    service = Notifications(bus, sys.argv[1])
    savers = [dbus.service.BusName("org.freedesktop.ScreenSaver", bus),
              dbus.service.BusName("org.gnome.ScreenSaver", bus),
              FreedesktopScreenSaver(bus, "org.freedesktop.ScreenSaver", "/ScreenSaver", sys.argv[1]),
              GnomeScreenSaver(bus, "org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", sys.argv[1])]
    open(sys.argv[1] + ".ready", "w").close()
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
