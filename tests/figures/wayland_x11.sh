#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# wayland_x11.sh - the game on its Wayland back end (a private headless sway,
# tests/e2e/wayland/lib.sh) against its SDL one on X11 (Xvfb with openbox),
# one after the other on the same 1280 x 1024 screen with no sound device:
# start-up to the first presented frame (bench/startup_time, median of RUNS),
# then at the title after 3 s the private memory (Private_Clean plus
# Private_Dirty of /proc/PID/smaps_rollup), the proportional share (Pss: a
# page that others map too, as the display server maps the picture, counts
# in part), the peak (VmHWM), and CPU and wakes at rest over 10 s. Prints
# "figure:" lines.
# Usage: wayland_x11.sh BUILD_DIR [RUNS]   (RUNS: 5)
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/wayland/lib.sh"
source "$here/../e2e/faults/lib.sh"
build="$1"
runs="${2:-5}"
game="$build/game/Vantrel"
wl_begin
e2e_need Xvfb openbox
faults_no_audio

# first_frames HOST: the median of RUNS start-ups' first presented frame.
first_frames() {
  local i
  for ((i = 0; i < runs; i++)); do
    "$build/bench/startup_time" | sed -n 's/.*first frame presented \([0-9.]*\) ms.*/\1/p'
  done | sort -n | awk -v host="$1" '{ v[NR] = $1 } END { printf "figure: first frame (%s): %s ms (median of %d)\n", host, v[int((NR + 1) / 2)], NR }'
}

# at_title HOST: the game at its title: memory, then CPU and wakes at rest.
at_title() {
  e2e_run "$E2E_TMP/out" "$game"
  sleep 3
  local rollup="/proc/$E2E_PID/smaps_rollup"
  echo "figure: private memory at the title ($1): $(awk '/^Private_(Clean|Dirty):/ { kb += $2 } END { print kb }' "$rollup") kB, Pss $(awk '/^Pss:/ { print $2 }' "$rollup") kB, peak $(faults_hwm "$E2E_PID") kB, $(find "/proc/$E2E_PID/task" -mindepth 1 -maxdepth 1 | wc -l) threads"
  faults_cpu_by_thread "$E2E_PID" 10 "cpu title ($1)"
  kill -TERM "$E2E_PID"
  e2e_wait_exit 2
}

e2e_start_x 1280x1024
first_frames x11
at_title x11
e2e_stop_x
unset DISPLAY

wl_start_sway 1280x1024
first_frames wayland
at_title wayland
