#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# close.sh - closing the real game's window at the title screen and in the
# middle of a shot (its 15 s of beams and tones): each time the game leaves
# graphics mode and ends with exit code 0, printing nothing.
# Usage: close.sh PATH/TO/Vantrel
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/lib.sh"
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
faults_wait_shot 10 faults_beams "$E2E_TMP/play.png" || e2e_fail "no beams on the screen"
echo "ok: beams on the screen"
xdotool key alt+F4
faults_expect_end "closing during a shot"
echo "PASS"
