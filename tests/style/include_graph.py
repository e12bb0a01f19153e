#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""include_graph.py ROOT - checks the include structure of the game's sources.

- Every quoted include in game/ names its header by its path under game/
  ("platform/graphics/graph.h"), so that the path says where the file lives.
- No unit (a source and its header counted as one) takes part in an include
  cycle, and no folder does either (a private/ folder counts as its parent's).
- Each host API is included only where its back end or output lives: SDL in
  the SDL back end and SDL's audio output, the Windows API in the Win32 back
  end and the waveOut output, libpulse in the PulseAudio output alone,
  libwayland's, its protocols', libdecor's and xkbcommon's headers in the
  Wayland back end,
  Emscripten's headers (emscripten.h, emscripten/html5.h) in the web back end
  and its Web Audio output.
Prints each fault and exits 1 when there is one.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
# Each host API, and the folders that may include it.
HOST_APIS = (
    (re.compile(r'^(SDL[^/]*\.h|SDL2/.*)$', re.I), ("platform/backends/sdl/", "platform/outputs/sdl/")),
    (re.compile(r'^(windows\.h|mmsystem\.h|shellapi\.h|shlobj\.h|winuser\.h|wingdi\.h)$', re.I),
     ("platform/backends/win32/", "platform/outputs/waveout/")),
    (re.compile(r'^pulse/.*$'), ("platform/outputs/pulse/",)),
    (re.compile(r'^(wayland-.*\.h|.*-client-protocol\.h|xkbcommon/.*|libdecor\.h)$'), ("platform/backends/wayland/",)),
    (re.compile(r'^(emscripten\.h|emscripten/.*)$'), ("platform/backends/web/", "platform/outputs/web/")),
)
SOURCES = (".cpp", ".h", ".c")


def sources(game):
    for dirpath, _, files in os.walk(game):
        for name in files:
            if name.endswith(SOURCES):
                yield os.path.relpath(os.path.join(dirpath, name), game)


def folder_of(path):
    folder = os.path.dirname(path)
    if os.path.basename(folder) == "private":
        folder = os.path.dirname(folder)
    return folder or "."


def cycles(edges):
    """Strongly connected components with more than one member (Tarjan)."""
    index, low, stack, on, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                found.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    game = os.path.join(root, "game")
    faults = []
    units, folders = {}, {}
    for path in sorted(sources(game)):
        with open(os.path.join(game, path), encoding="utf-8") as f:
            text = f.read()
        unit = os.path.splitext(path)[0]
        for kind, name in INCLUDE.findall(text):
            if kind == "<":
                for api, allowed in HOST_APIS:
                    if api.match(name) and not path.startswith(allowed):
                        faults.append(f"{path}: includes the host API <{name}> outside " + " and ".join(allowed))
                continue
            if name.endswith(".inc"):
                continue  # generated at build time
            if not os.path.isfile(os.path.join(game, name)):
                faults.append(f'{path}: "{name}" is not a path under game/')
                continue
            target = os.path.splitext(name)[0]
            if target != unit:
                units.setdefault(unit, set()).add(target)
            if folder_of(name) != folder_of(path):
                folders.setdefault(folder_of(path), set()).add(folder_of(name))
    for comp in cycles(units):
        faults.append("units in an include cycle: " + ", ".join(comp))
    for comp in cycles(folders):
        faults.append("folders in an include cycle: " + ", ".join(comp))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
