#!/usr/bin/python3
"""A desktop's idle watch on the session bus, standing in for the real one:
org.freedesktop.ScreenSaver ("freedesktop"), GNOME's session manager
("gnome") or the desktop portal's Inhibit ("portal"). Each call is written to
the log as one line; "ready" goes to stdout once the name is held.
  idle_inhibitor.py freedesktop|gnome|portal <log>
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

KIND, LOG = sys.argv[1], sys.argv[2]


def note(line):
    with open(LOG, "a") as f:
        f.write(line + "\n")


class FreedesktopScreenSaver(dbus.service.Object):
    cookies = 0

    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="ss", out_signature="u")
    def Inhibit(self, app, reason):
        self.cookies += 1
        note(f"Inhibit {app} {reason} -> {self.cookies}")
        return self.cookies

    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="u")
    def UnInhibit(self, cookie):
        note(f"UnInhibit {cookie}")


class GnomeSessionManager(dbus.service.Object):
    cookies = 100

    @dbus.service.method("org.gnome.SessionManager", in_signature="susu", out_signature="u")
    def Inhibit(self, app, xid, reason, flags):
        self.cookies += 1
        note(f"Inhibit {app} {xid} {reason} flags={flags} -> {self.cookies}")
        return self.cookies

    @dbus.service.method("org.gnome.SessionManager", in_signature="u")
    def Uninhibit(self, cookie):
        note(f"UnInhibit {cookie}")


class PortalRequest(dbus.service.Object):
    def __init__(self, bus, path, number):
        super().__init__(bus, path)
        self.number = number

    @dbus.service.method("org.freedesktop.portal.Request")
    def Close(self):
        note(f"UnInhibit {self.number}")
        self.remove_from_connection()


class PortalInhibit(dbus.service.Object):
    requests = 0

    @dbus.service.method("org.freedesktop.portal.Inhibit", in_signature="sua{sv}", out_signature="o",
                         sender_keyword="sender")
    def Inhibit(self, window, flags, options, sender):
        self.requests += 1
        reason = options.get("reason", "(none)")
        note(f"Inhibit {window or '(none)'} {reason} flags={flags} -> {self.requests}")
        # Where the portal puts a request: the caller's name and a token.
        path = f"/org/freedesktop/portal/desktop/request/{sender[1:].replace('.', '_')}/t{self.requests}"
        PortalRequest(bus, path, self.requests)
        return dbus.ObjectPath(path)


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
if KIND == "freedesktop":
    name = dbus.service.BusName("org.freedesktop.ScreenSaver", bus)
    service = FreedesktopScreenSaver(bus, "/org/freedesktop/ScreenSaver")
elif KIND == "gnome":
    name = dbus.service.BusName("org.gnome.SessionManager", bus)
    service = GnomeSessionManager(bus, "/org/gnome/SessionManager")
else:
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
    service = PortalInhibit(bus, "/org/freedesktop/portal/desktop")
print("ready", flush=True)
GLib.MainLoop().run()
