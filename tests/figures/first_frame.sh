#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# first_frame.sh - the game's first picture against the floor, a bare SDL2
# window presenting one frame (bench/floor_window), each timed from outside
# by bench/first_frame on the X server of DISPLAY (1280 x 1024, as
# tests/figures/xrun.sh starts it): from the start of the process to the
# screen change that shows the title's blue at screen pixel (4, 232), the
# game's pixel (2, 100) at twice its size below a 32-pixel bar. The two are
# run in turns, so that both see the same machine. Prints one line a run,
# "game: first frame: MS ms ..." or "floor: first frame: MS ms ...".
# Usage: first_frame.sh BUILD_DIR [RUNS]   (RUNS: 9)
set -uo pipefail
build="$1"
runs="${2:-9}"
meter="$build/bench/first_frame"
for ((i = 0; i < runs; i++)); do
  echo "game: $("$meter" 4 232 0000aa "$build/game/Vantrel" 2>&1)"
  echo "floor: $("$meter" 4 232 0000aa "$build/bench/floor_window" 2>&1)"
done
