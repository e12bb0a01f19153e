#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""flood.py SECONDS [X0 Y0 X1 Y1] - floods $DISPLAY with clicks of the left
button through the XTest extension, as fast as the X server takes them, for
SECONDS (or until SIGTERM). With a box, each click comes after a pointer move
to the next spot of a walk across the screen's box X0 Y0 - X1 Y1, so that
the flood mixes motion and buttons. The requests go out in batches; each
batch waits for the server's answer, so the rate printed is what the server
took, not what was queued: "clicks N in S s: R a second" on stdout at the end.
Fails (exit 1) when the display or the XTest library cannot be had.
"""
import signal
import sys
import time

import xtest

seconds = float(sys.argv[1])
box = [int(v) for v in sys.argv[2:6]] if len(sys.argv) >= 6 else None


x11, xtst, display = xtest.connect("flood.py")

stop = False


def on_term(*_):
    global stop
    stop = True


signal.signal(signal.SIGTERM, on_term)
button = xtst.XTestFakeButtonEvent
motion = xtst.XTestFakeMotionEvent
batch = 500
clicks = 0
x = y = 0
start = time.monotonic()
end = start + seconds
while not stop and time.monotonic() < end:
    for _ in range(batch):
        if box:
            x = box[0] + (x - box[0] + 7) % (box[2] - box[0] + 1)
            y = box[1] + (y - box[1] + 3) % (box[3] - box[1] + 1)
            motion(display, -1, x, y, 0)
        button(display, 1, 1, 0)
        button(display, 1, 0, 0)
    x11.XSync(display, 0)
    clicks += batch
took = time.monotonic() - start
# The button is up at the end: every press had its release.
x11.XCloseDisplay(display)
print("clicks %d in %.1f s: %d a second" % (clicks, took, clicks / took if took > 0 else 0), flush=True)
