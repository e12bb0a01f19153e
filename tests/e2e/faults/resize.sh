#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# resize.sh - the real game's window switched out of full screen with
# Alt+Enter and resized twice while the beams of a shot are drawn: the
# picture stays exact at each size (whole-pixel scaling, letterboxed), the
# beams leave nothing behind, and the game goes on following the pointer.
# Usage: resize.sh PATH/TO/Vantrel
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/lib.sh"
game="$1"
faults_begin 1600x1200

faults_start_play "$game"
e2e_expect "full screen at twice the size" "$E2E_SCALE $E2E_OX $E2E_OY" "2 160 120"
read -r ax ay <<<"$(e2e_away "$E2E_TMP/play.png")"
e2e_point $((ax - 19)) $((ay - 19))
faults_wait_steady 10 faults_tips_are "$ax $((ay + 1))" || e2e_fail "the markers did not follow the pointer"
cp "$E2E_TMP/polled.png" "$E2E_TMP/before.png"
faults_blocks_exact || e2e_fail "full-screen picture not exact"

# The picture anew in the window as it now is: the status bar where the
# layout puts it, whole blocks, and one colour (black) around it.
letterbox_colours() {
  local wx wy ww wh
  read -r wx wy ww wh <<<"$(e2e_geometry "$WIN")"
  e2e_shot "$E2E_TMP/window.png"
  convert "$E2E_TMP/window.png" -crop "${ww}x${wh}+$wx+$wy" +repage \
    -fill white -draw "rectangle $((E2E_OX - wx)),$((E2E_OY - wy)) $((E2E_OX - wx + 640 * E2E_SCALE - 1)),$((E2E_OY - wy + 480 * E2E_SCALE - 1))" \
    -format '%k' info:
}
shown_anew() {
  [ "$(e2e_pixel "$1" 200 5)" = "#555555" ] && faults_blocks_exact && [ "$(letterbox_colours)" = 2 ]
}

e2e_fire $((ax - 19)) $((ay - 19))
faults_wait_shot 10 faults_beams "$E2E_TMP/before.png" || e2e_fail "no beams after the click"
xdotool key alt+Return
e2e_until 10 sh -c "[ \"\$(xwininfo -id $WIN | awk '/^ *Width:/ {print \$NF}')\" != 1600 ]" ||
  e2e_fail "Alt+Enter did not leave full screen"
for size in "700 530" "1400 1000"; do
  read -r w h <<<"$size"
  xdotool windowsize "$WIN" "$w" "$h"
  e2e_wait_geometry "$WIN" "$w" "$h" 10 || e2e_fail "window not resized to ${w}x${h}"
  e2e_layout "$WIN"
  faults_wait_shot 10 shown_anew
  faults_blocks_exact || e2e_fail "picture not exact at ${w}x${h}"
  e2e_expect "letterbox at ${w}x${h}" "$(letterbox_colours)" 2
  echo "ok: exact picture at scale $E2E_SCALE in a ${w}x${h} window"
  faults_alive "after the resize to ${w}x${h}"
done

faults_wait_crater "$ax" "$ay" 60 || e2e_fail "the shot did not end after the resizes"
e2e_surface_shot "$E2E_TMP/after.png"
# The beams were drawn and erased across the resizes: apart from the crater,
# the status line and the marker strips (the pointer now lies elsewhere in
# the window), the field is as it was.
mask=(-fill black -draw "rectangle 0,0 639,30" -draw "rectangle 616,0 639,479"
  -draw "rectangle 0,456 639,479" -draw "rectangle $((ax - 10)),$((ay - 10)) $((ax + 10)),$((ay + 10))")
e2e_expect "field unchanged but the crater" \
  "$(convert "$E2E_TMP/after.png" "${mask[@]}" rgb:- | md5sum)" \
  "$(convert "$E2E_TMP/before.png" "${mask[@]}" rgb:- | md5sum)"

# The game goes on: the markers follow the pointer in the resized window.
e2e_point 200 150
faults_wait_tips "219 170" 10 ||
  e2e_fail "markers do not follow the pointer: $(faults_tips "$E2E_TMP/polled.png")"
echo "ok: markers follow the pointer"
xdotool key Escape
faults_expect_end Esc
echo "PASS"
