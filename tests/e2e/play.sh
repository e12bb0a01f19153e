#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# play.sh - plays the real game under Xvfb as a player would: leaves the
# title with a key, finds the target on a screenshot, aims there and fires,
# sees the hit, the new target and the counters change, misses and sees the
# crater, then ends with Esc (exit code 0, nothing printed).
# Usage: play.sh PATH/TO/Vantrel
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=faults/lib.sh
source "$here/faults/lib.sh"
game="$1"

e2e_begin
e2e_start_x 640x480
export SDL_AUDIODRIVER=dummy  # sound is not under test here

# The title, left with a key.
faults_start_play "$game"
cp "$E2E_TMP/play.png" "$E2E_TMP/play1.png"

# The target: its pixels that a shot hits (not dark grey hubs, not hatch gaps),
# with the aim box's corner inside the aim bounds; the one nearest its middle.
[ -n "$(e2e_field_pixels "$E2E_TMP/play1.png")" ] || e2e_fail "no target on the field"
read -r tx ty <<<"$(e2e_target "$E2E_TMP/play1.png")"
[ -n "${tx:-}" ] || e2e_fail "target out of the aim's reach"
echo "target pixel at $tx $ty"
read -r before_lasers before_targets <<<"$(e2e_counters "$E2E_TMP/play1.png")"

# Hit: 15 s of beams, then the blast for 6.4 s, then a new target. The blast's
# stars change most of the square around the aim point, which the beams,
# there only at their last step and thin, do not.
blast_drawn() {
  local box="61x61+$((tx - 30))+$((ty - 30))"
  [ "$(compare -metric AE "$1[$box]" "$E2E_TMP/play1.png[$box]" null: 2>&1)" -gt 500 ]
}
e2e_fire $(( tx - 19 )) $(( ty - 19 ))
faults_wait_shot 40 blast_drawn || e2e_fail "no blast drawn around the aim point"
echo "ok: blast drawn around the aim point"
# The status line shows the new counters once the new target is drawn.
faults_wait_shot 20 faults_lasers_not "$before_lasers" || e2e_fail "the hit cost no laser"
cp "$E2E_TMP/polled.png" "$E2E_TMP/play2.png"
e2e_field_pixels "$E2E_TMP/play2.png" >"$E2E_TMP/target2"
near_old=$(awk -v x="$tx" -v y="$ty" '($1 - x) ^ 2 + ($2 - y) ^ 2 < 400' "$E2E_TMP/target2" | wc -l)
e2e_expect "hit target cleared away" "$near_old" 0
e2e_expect "new target drawn" "$(( $(wc -l <"$E2E_TMP/target2") > 20 ))" 1
read -r after_lasers after_targets <<<"$(e2e_counters "$E2E_TMP/play2.png")"
e2e_expect "lasers counter changed" "$([ "$after_lasers" != "$before_lasers" ] && echo yes)" yes
e2e_expect "targets counter changed" "$([ "$after_targets" != "$before_targets" ] && echo yes)" yes

# Miss: aim at plain background far from the new target; a crater stays.
read -r mx my <<<"$(e2e_away "$E2E_TMP/play2.png")"
e2e_fire $(( mx - 19 )) $(( my - 19 ))
faults_wait_crater "$mx" "$my" 40 || e2e_fail "no crater at the aim point"
# The status line follows the crater.
faults_wait_shot 10 faults_lasers_not "$after_lasers" || e2e_fail "the miss cost no laser"
cp "$E2E_TMP/polled.png" "$E2E_TMP/play3.png"
e2e_expect "crater at the aim point" "$(e2e_pixel "$E2E_TMP/play3.png" "$mx" "$my")" "#555555"
e2e_expect "crater rim" "$(( $(e2e_count_color "$E2E_TMP/play3.png" $(( mx - 10 )) $(( my - 10 )) 21 21 5555FF) > 10 ))" 1
read -r miss_lasers miss_targets <<<"$(e2e_counters "$E2E_TMP/play3.png")"
e2e_expect "a miss costs a laser" "$([ "$miss_lasers" != "$after_lasers" ] && echo yes)" yes
e2e_expect "a miss leaves the targets" "$miss_targets" "$after_targets"

# Esc ends the game at once.
xdotool keydown Escape
sleep 0.2  # a key press as a hand gives it
xdotool keyup Escape
e2e_wait_exit 10
e2e_expect "exit code" "$E2E_RC" 0
e2e_expect "standard output" "$(cat "$E2E_TMP/out")" ""
echo "PASS"
