#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# paths.sh - which way the real game shows itself, on a headless sway and an
# Xvfb (with openbox) of 640 x 480 side by side: for each environment below,
# VANTREL_DEBUG=video's line names the host expected, and the game either
# shows the title, equal to the golden title, on the screen that host uses
# and ends with exit code 0 on SIGTERM, or prints the game's line and ends
# with exit code 1. A game that runs on with neither a picture nor a line
# fails. Prints "ok"/"FAIL" a case and "N passed, N failed".
# Usage: paths.sh PATH/TO/Vantrel
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../e2e/wayland/lib.sh
source "$here/../e2e/wayland/lib.sh"
game="$1"
golden="$here/../golden/screens/title.png"

wl_begin
export SDL_AUDIODRIVER=dummy HOME="$E2E_TMP/home"
mkdir -p "$HOME"
e2e_start_x 640x480
x_display="$DISPLAY"
unset DISPLAY
wl_start_sway 640x480
w_display="$WAYLAND_DISPLAY"
unset WAYLAND_DISPLAY

shown_on_wayland() {
  WAYLAND_DISPLAY="$w_display" grim -t png "$E2E_TMP/w.png" && e2e_same "$golden" "$E2E_TMP/w.png"
}
shown_on_x() {
  DISPLAY="$x_display" import -window root "$E2E_TMP/x.png" && e2e_same "$golden" "$E2E_TMP/x.png"
}

passed=0 failed=0
# check NAME HOST SCREEN VAR=VALUE...: HOST is wayland or sdl, SCREEN where
# the title must come (wayland, x), "none" for the game's line and exit
# code 1, or "wayland-or-none" for either.
check() {
  local name="$1" host="$2" screen="$3" why=""
  shift 3
  env VANTREL_DEBUG=video "$@" "$game" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
  local pid=$!
  if [ "$screen" = wayland-or-none ]; then
    # Either outcome shows itself: the title, or the line and exit code 1.
    e2e_until 15 eval "shown_on_wayland || ! kill -0 $pid" || why="neither a title nor an end in 15 s"
    kill -0 "$pid" 2>/dev/null && screen=wayland || screen=none
  fi
  if [ "$screen" = none ]; then
    e2e_until 5 sh -c "! kill -0 $pid" || why="${why:-still running after 5 s}"
  else
    e2e_until 15 "shown_on_$screen" || why="no title on the $screen screen"
    kill -TERM "$pid" 2>/dev/null
    e2e_until 2 sh -c "! kill -0 $pid" || why="${why:-not ended 2 s after SIGTERM}"
  fi
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  local rc=$? want_rc=0 line
  [ "$screen" = none ] && want_rc=1
  [ -n "$why" ] || [ "$rc" -eq "$want_rc" ] || why="exit code $rc, want $want_rc"
  line="$(head -n 1 "$E2E_TMP/err")"
  case "$line" in "vantrel: video: $host: "*) ;; *) why="${why:-the video line is \"$line\"}" ;; esac
  if [ -n "$why" ]; then
    failed=$((failed + 1))
    echo "FAIL: $name: $why; standard error: $(tr '\n' '|' <"$E2E_TMP/err")"
  else
    passed=$((passed + 1))
    local shown="the title on the $screen screen"
    [ "$screen" = none ] && shown="$(sed -n 2p "$E2E_TMP/err"), exit code 1"
    echo "ok: $name: $line; $shown"
  fi
}

w="WAYLAND_DISPLAY=$w_display" x="DISPLAY=$x_display"
check wayland wayland wayland "$w"
check wayland-asked wayland wayland "$w" SDL_VIDEODRIVER=wayland
check x11 sdl x "$x"
check x11-asked sdl x "$x" SDL_VIDEODRIVER=x11
check both wayland wayland "$w" "$x"
check both-x11-asked sdl x "$w" "$x" SDL_VIDEODRIVER=x11
check both-wayland-asked wayland wayland "$w" "$x" SDL_VIDEODRIVER=wayland
check no-xwayland wayland wayland "$w" DISPLAY=:999
check no-xwayland-x11-asked sdl none "$w" DISPLAY=:999 SDL_VIDEODRIVER=x11
check wayland-x11-asked sdl none "$w" SDL_VIDEODRIVER=x11
# SDL's own Wayland driver, which SDL falls back to after x11.
check sdl-wayland-driver sdl wayland-or-none "$w" SDL_VIDEODRIVER=x11,wayland
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
