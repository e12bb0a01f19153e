# SPDX-License-Identifier: GPL-2.0-or-later
"""xtest.py - the XTest extension through ctypes, for the cases' input tools
(press.py, flood.py): connect(tool) loads libX11 and libXtst, declares the calls
they make and connects to $DISPLAY, or ends the tool (exit 1) naming what
is missing."""
import ctypes
import ctypes.util
import sys


def _load(name, soname):
    try:
        return ctypes.CDLL(ctypes.util.find_library(name) or soname)
    except OSError:
        return None


def connect(tool):
    """(x11, xtst, display) for `tool`, the name its failure is told by."""
    x11 = _load("X11", "libX11.so.6")
    xtst = _load("Xtst", "libXtst.so.6")
    if not (x11 and xtst):
        sys.exit(tool + ": libX11 or libXtst is missing")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit(tool + ": no display")
    return x11, xtst, display
