#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""frames.py TRACE - what a client's WAYLAND_DEBUG=client trace says of its
window as last committed: one line each for its title and app id, its window
geometry (what the compositor takes as the window, a client-side frame
included), each subsurface of the window's surface with the size of the
buffer last attached to it ("none" for none), where the pointer last came
(over the window's own surface or another, the frame's, and where on it), and
how many times a buffer of each size was attached:

    title Vantrel
    app_id io.github.vantrel.vantrel
    geometry 0 -24 1280 984
    sub 1280 960
    sub 1280 24
    pointer window 640 480
    attached 1280 960 1

The window is the last surface given an xdg_surface. Object ids are read in
the order the trace has them, so that one used again after its object was
destroyed names the new object.
"""
import re
import sys

REQUEST = re.compile(r"-> (\w+)@(\d+)\.(\w+)\((.*)\)\s*$")
ENTER = re.compile(r"\] wl_pointer@\d+\.enter\(\d+, wl_surface@(\d+), ([-\d.]+), ([-\d.]+)\)")


def main(path):
    sizes, attached, parent = {}, {}, {}
    window = geometry = title = app_id = pointer = None
    counts = {}
    with open(path, errors="replace") as trace:
        for line in trace:
            e = ENTER.search(line)
            if e:
                pointer = (int(e.group(1)), float(e.group(2)), float(e.group(3)))
                continue
            m = REQUEST.search(line)
            if not m:
                continue
            iface, oid, request, args = m.group(1), int(m.group(2)), m.group(3), m.group(4)
            ids = [int(i) for i in re.findall(r"@(\d+)", args)]
            if iface == "wl_shm_pool" and request == "create_buffer":
                w, h = [int(v) for v in args.split(", ")[2:4]]
                sizes[ids[0]] = (w, h)
            elif iface == "xdg_wm_base" and request == "get_xdg_surface":
                window = ids[1]
                geometry = None
            elif iface == "wl_subcompositor" and request == "get_subsurface":
                parent[ids[1]] = ids[2]
                attached.pop(ids[1], None)
            elif iface == "wl_surface" and request == "attach":
                attached[oid] = sizes.get(ids[0]) if ids else None
                if attached[oid]:
                    counts[attached[oid]] = counts.get(attached[oid], 0) + 1
            elif iface == "wl_surface" and request == "destroy":
                parent.pop(oid, None)
                attached.pop(oid, None)
            elif iface == "xdg_surface" and request == "set_window_geometry":
                geometry = args.replace(",", "")
            elif iface == "xdg_toplevel" and request == "set_title":
                title = args.strip('"')
            elif iface == "xdg_toplevel" and request == "set_app_id":
                app_id = args.strip('"')
    print("title", title)
    print("app_id", app_id)
    print("geometry", geometry)
    for child in sorted(c for c, p in parent.items() if p == window):
        size = attached.get(child)
        print("sub", f"{size[0]} {size[1]}" if size else "none")
    if pointer:
        print("pointer", "window" if pointer[0] == window else "frame", int(pointer[1]), int(pointer[2]))
    for size, n in sorted(counts.items()):
        print("attached", size[0], size[1], n)


if __name__ == "__main__":
    main(sys.argv[1])
