#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# pointer.sh - the pointer thrown at the corners of a 1600 x 1200 screen (the
# picture letterboxed at twice its size) and far beyond: the readings clamp to
# the surface, which lies outside the aim bounds, so the markers stay where
# they were, a click there fires nothing, and nothing crashes. The aim bounds'
# own edges, reached through the scaled picture, are taken exactly.
# Usage: pointer.sh PATH/TO/Vantrel
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/lib.sh"
game="$1"
faults_begin 1600x1200

faults_start_play "$game"
e2e_expect "full screen at twice the size" "$E2E_SCALE $E2E_OX $E2E_OY" "2 160 120"
e2e_point 300 200
faults_wait_steady 10 faults_tips_are "319 220" || e2e_fail "markers do not follow the pointer"
cp "$E2E_TMP/polled.png" "$E2E_TMP/start.png"
counters="$(e2e_counters "$E2E_TMP/start.png")"
# True while surface shot FILE shows the markers and counters as they were,
# and no beams.
unmoved() {
  faults_tips_are "$1" "319 220" && [ "$(e2e_counters "$1")" = "$counters" ] &&
    ! faults_beams "$1" "$E2E_TMP/start.png"
}

# The play loop reads x and y in two separate queries, so a move landing
# between them pairs the old x with the new y. The throws are ordered so that
# no such pair lies inside the aim bounds: only the last two have an x inside.
for p in "-100 -100" "5000 5000" "0 0" "1599 0" "0 1199" "1599 1199" \
         "5000 -100" "-100 5000" "5000 600" "-5000 600" "800 5000" "800 -5000"; do
  read -r x y <<<"$p"
  xdotool mousemove -- "$x" "$y"
  sleep 0.2  # the move, then the click, as a hand gives them
  xdotool click 1
  faults_holds 1 unmoved
  faults_alive "with the pointer thrown to $x,$y"
  e2e_expect "markers after the pointer went to $x,$y" "$(faults_tips "$E2E_TMP/held.png")" "319 220"
  e2e_expect "nothing fired at $x,$y" \
    "$(e2e_counters "$E2E_TMP/held.png")$(faults_beams "$E2E_TMP/held.png" "$E2E_TMP/start.png" && echo ", beams")" \
    "$counters"
done

# The edges of the aim bounds, then one pixel past them (not taken).
e2e_point 11 37
faults_wait_tips "30 57" 10 || e2e_fail "the lowest aim (11, 37) not taken"
e2e_point 569 409
faults_wait_tips "588 429" 10 || e2e_fail "the highest aim (569, 409) not taken"
e2e_point 570 409
faults_holds 1 faults_tips_are "588 429"
e2e_expect "aim x 570 not taken" "$(faults_tips "$E2E_TMP/held.png")" "588 429"
e2e_point 569 410
faults_holds 1 faults_tips_are "588 429"
e2e_expect "aim y 410 not taken" "$(faults_tips "$E2E_TMP/held.png")" "588 429"

xdotool key Escape
faults_expect_end Esc
echo "PASS"
