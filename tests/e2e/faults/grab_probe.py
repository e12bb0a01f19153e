# SPDX-License-Identifier: GPL-2.0-or-later
# grab_probe.py - prints "grabbed" when another X client holds the pointer
# grab (our own XGrabPointer is refused), "free" when the grab is to be had.
import ctypes
import sys

x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_int, ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
x.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

display = x.XOpenDisplay(None)
if not display:
    sys.exit("no X display")
GRAB_MODE_ASYNC = 1
result = x.XGrabPointer(display, x.XDefaultRootWindow(display), 0, 0,
                        GRAB_MODE_ASYNC, GRAB_MODE_ASYNC, 0, 0, 0)
if result == 0:
    x.XUngrabPointer(display, 0)  # CurrentTime
x.XCloseDisplay(display)
print({0: "free", 1: "grabbed"}.get(result, "refused (%d)" % result))
