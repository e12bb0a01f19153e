#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""press.py BUTTON HOLD_S - presses mouse BUTTON on $DISPLAY through the XTest
extension, holds it HOLD_S seconds and lets it go. Prints the wall time in
nanoseconds (as date +%s%N) at which the press was sent to the X server.

The connection is made before that time is taken, so a figure measured from
it starts at the press itself, not at a tool's start-up, as a hand's click
does. Fails (exit 1) when the display or the XTest library cannot be had.
"""
import sys
import time

import xtest

button = int(sys.argv[1])
hold = float(sys.argv[2])


x11, xtst, display = xtest.connect("press.py")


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
