#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# focus.sh - the real game losing its focus to another window raised over it
# in the middle of a shot, and getting it back: the shot runs on meanwhile,
# the pointer grab is let go and taken again, and the picture comes back
# whole where the other window lay.
# Usage: focus.sh PATH/TO/Vantrel
set -uo pipefail
here="$(dirname "$0")"
source "$here/../lib.sh"
source "$here/lib.sh"
game="$1"
faults_begin 640x480
OTHER_PID=""
trap '[ -n "$OTHER_PID" ] && kill "$OTHER_PID" 2>/dev/null; e2e_cleanup' EXIT

active_is() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]; }
grab() { python3 "$here/grab_probe.py"; }
grabbed() { [ "$(grab)" = grabbed ]; }
# Everything but the status line and the crater, as a checksum.
mask=(-fill black -draw "rectangle 0,0 639,30")
masked() { convert "$1" "${mask[@]}" rgb:- | md5sum; }
whole_again() { [ "$(masked "$1")" = "$(masked "$E2E_TMP/before.png")" ]; }

faults_start_play "$game"
read -r ax ay <<<"$(e2e_away "$E2E_TMP/play.png")"
mask+=(-draw "rectangle $((ax - 10)),$((ay - 10)) $((ax + 10)),$((ay + 10))")
e2e_point $((ax - 19)) $((ay - 19))
faults_wait_steady 10 faults_tips_are "$ax $((ay + 1))" || e2e_fail "the markers did not follow the pointer"
cp "$E2E_TMP/polled.png" "$E2E_TMP/before.png"
e2e_expect "pointer grabbed in full screen" "$(grab)" grabbed

e2e_fire $((ax - 19)) $((ay - 19))
faults_wait_shot 10 faults_beams "$E2E_TMP/before.png" || e2e_fail "no beams after the click"
xmessage -center "a window over the game" &
OTHER_PID=$!
e2e_until 10 active_is xmessage ||
  e2e_fail "the other window did not take the focus"
e2e_shot "$E2E_TMP/covered.png"
e2e_expect "the other window covers the game" "$(($(e2e_count_color "$E2E_TMP/covered.png" 200 200 240 100 FFFFFF) > 500))" 1
e2e_expect "pointer let go without the focus" "$(grab)" free
faults_alive "when it lost the focus"

# The shot goes on behind the other window; its crater appears at the aim.
faults_wait_crater "$ax" "$ay" 60 || e2e_fail "the shot did not end without the focus"
faults_alive "behind the other window"

xdotool windowactivate --sync "$WIN"
e2e_until 10 active_is Vantrel ||
  e2e_fail "the game did not get the focus back"
e2e_until 10 grabbed || e2e_fail "pointer not grabbed again: $(grab)"
echo "ok: pointer grabbed again"
# Everything but the status line and the crater is as it was before the shot.
faults_wait_shot 10 whole_again
e2e_expect "picture back whole" "$(masked "$E2E_TMP/polled.png")" "$(masked "$E2E_TMP/before.png")"
faults_crater "$E2E_TMP/polled.png" "$ax" "$ay" || e2e_fail "no crater after the focus came back"

kill "$OTHER_PID"
OTHER_PID=""
xdotool key Escape
faults_expect_end Esc
echo "PASS"
