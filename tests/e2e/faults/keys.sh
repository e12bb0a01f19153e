#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# keys.sh - 1,000 keys typed into the real game during a shot, far more than
# the 15-key buffer holds: letters, digits, keys without a character and
# extended keys. Nothing crashes, the shot ends in its time, no key acts on
# the play loop, and the game goes on; Esc still ends it cleanly.
# Usage: keys.sh PATH/TO/Vantrel
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/lib.sh"
game="$1"
faults_begin 640x480

# 1,000 keys: ten kinds, a hundred times over (no Esc, no Ctrl+Break).
e2e_expect "keys to type" "${#FAULTS_KEYS[@]}" 1000

faults_start_play "$game"
read -r before_lasers before_targets <<<"$(e2e_counters "$E2E_TMP/play.png")"
read -r ax ay <<<"$(e2e_away "$E2E_TMP/play.png")"
e2e_fire $((ax - 19)) $((ay - 19))
faults_wait_shot 10 faults_beams "$E2E_TMP/play.png" || e2e_fail "no beams after the click"
typed=$(date +%s%N)
xdotool key --delay 1 "${FAULTS_KEYS[@]}"
echo "typed 1000 keys in $((($(date +%s%N) - typed) / 1000000)) ms"
faults_alive "while the keys were typed"

faults_wait_crater "$ax" "$ay" 60 || e2e_fail "the shot did not end"
# The status line follows the crater.
faults_wait_shot 10 faults_lasers_not "$before_lasers" || e2e_fail "the shot cost no laser"
echo "ok: the shot cost a laser"
read -r _ after_targets <<<"$(e2e_counters "$E2E_TMP/polled.png")"
e2e_expect "the targets unchanged" "$after_targets" "$before_targets"

# The play loop still reads the pointer, and a second flood of keys while it
# does so changes nothing either.
xdotool key --delay 1 "${FAULTS_KEYS[@]:0:200}"
e2e_point 100 300
faults_wait_tips "119 320" 10 || e2e_fail "markers do not follow the pointer after the keys"
echo "ok: the game goes on"
xdotool key Escape
faults_expect_end Esc
echo "PASS"
