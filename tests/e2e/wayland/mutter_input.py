#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""mutter_input.py - a keyboard and pointer on headless mutter's seat, through
its remote-desktop D-Bus interface (org.gnome.Mutter.RemoteDesktop) on the
session bus DBUS_SESSION_BUS_ADDRESS names. The session lives as long as
this process's connection, so it reads one command a line from standard
input and answers each with "ok" once mutter has taken it:

    key CODE down|up       an evdev key code (56 Left Alt, 28 Enter)
    button CODE down|up    an evdev button code (272 left, 273 right)
    move DX DY             relative pointer motion, in pixels

"ok" alone first, once the session has started.
"""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

BUS = "org.gnome.Mutter.RemoteDesktop"


def call(bus, path, iface, method, args=None):
    return bus.call_sync(BUS, path, iface, method, args, None, Gio.DBusCallFlags.NONE, 5000, None)


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    path = call(bus, "/org/gnome/Mutter/RemoteDesktop", BUS, "CreateSession").unpack()[0]
    session = BUS + ".Session"
    call(bus, path, session, "Start")
    print("ok", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "key":
            call(bus, path, session, "NotifyKeyboardKeycode", GLib.Variant("(ub)", (int(words[1]), words[2] == "down")))
        elif words[0] == "button":
            call(bus, path, session, "NotifyPointerButton", GLib.Variant("(ib)", (int(words[1]), words[2] == "down")))
        elif words[0] == "move":
            call(bus, path, session, "NotifyPointerMotionRelative",
                 GLib.Variant("(dd)", (float(words[1]), float(words[2]))))
        else:
            print("unknown command", line.strip(), flush=True)
            continue
        print("ok", flush=True)


if __name__ == "__main__":
    main()
