#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""press.py BUTTON HOLD_S - presses mouse BUTTON on $DISPLAY through the XTest
extension, holds it HOLD_S seconds and lets it go. Prints the wall time in
nanoseconds (as date +%s%N) at which the press was sent to the X server.

The connection is made before that time is taken, so a figure measured from
it starts at the press itself, not at a tool's start-up, as a hand's click
does. Fails (exit 1) when the display or the XTest library cannot be had.
"""
import ctypes
import ctypes.util
import sys
import time

button = int(sys.argv[1])
hold = float(sys.argv[2])


def load(name, soname):
    try:
        return ctypes.CDLL(ctypes.util.find_library(name) or soname)
    except OSError:
        return None


x11 = load("X11", "libX11.so.6")
xtst = load("Xtst", "libXtst.so.6")
if not (x11 and xtst):
    sys.exit("press.py: libX11 or libXtst is missing")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("press.py: no display")


def send(press):
    xtst.XTestFakeButtonEvent(display, button, 1 if press else 0, 0)
    x11.XFlush(display)


x11.XSync(display, 0)  # the connection is up and idle before the stamp
sent = time.time_ns()
send(True)
print(sent, flush=True)
time.sleep(hold)
send(False)
x11.XSync(display, 0)
x11.XCloseDisplay(display)
