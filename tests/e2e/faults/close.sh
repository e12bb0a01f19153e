#!/usr/bin/env bash
# close.sh - closing the real game's window at the title screen and in the
# middle of a shot (its 15 s of beams and tones): each time the game leaves
# graphics mode and ends with exit code 0, printing nothing.
# Usage: close.sh PATH/TO/Vantrel
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
game="$1"
faults_begin 640x480

echo "== closed at the title"
faults_start "$game"
xdotool key alt+F4  # the window manager asks the window to close
faults_expect_end "closing at the title"

echo "== closed during a shot"
faults_start_play "$game"
read -r ax ay <<<"$(e2e_away "$E2E_TMP/play.png")"
e2e_fire $((ax - 19)) $((ay - 19))
sleep 3
e2e_surface_shot "$E2E_TMP/beams.png"
# The beams are light red; a target may hold some of that colour too.
e2e_expect "beams on the screen" "$(($(e2e_count_color "$E2E_TMP/beams.png" 0 0 640 480 FF5555) >
  $(e2e_count_color "$E2E_TMP/play.png" 0 0 640 480 FF5555)))" 1
xdotool key alt+F4
faults_expect_end "closing during a shot"
echo "PASS"
