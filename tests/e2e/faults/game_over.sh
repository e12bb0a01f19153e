#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# game_over.sh - a long run (about eight minutes): the real game's left button
# held down for 30 shots in a row, which spends every laser; during the last
# shot 1,000 keys are typed. The game-over screen empties the buffer and
# waits for a fresh key, the title after it does the same, and a game starts.
# Prints the CPU use at rest on the game-over screen and the peak memory.
# Usage: game_over.sh PATH/TO/Vantrel   (FAULTS_AUDIO=pulse plays into a PulseAudio sink)
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/lib.sh"
game="$1"
faults_begin 640x480

faults_start_play "$game"
read -r ax ay <<<"$(e2e_away "$E2E_TMP/play.png")"
e2e_point $((ax - 19)) $((ay - 19))
faults_wait_tips "$ax $((ay + 1))" 10 || e2e_fail "the markers did not follow the pointer"
# Aimed at plain field, the first shot misses and leaves a crater there, so
# every later shot into it misses too: all 30 shots take 15 s each.
xdotool mousedown 1
read -r lasers _ <<<"$(e2e_counters "$E2E_TMP/play.png")"
for shot in $(seq 29); do  # the status line changes as each shot ends
  faults_wait_shot 30 faults_lasers_not "$lasers" || e2e_fail "shot $shot did not end"
  faults_alive "during shot $((shot + 1))"
  read -r lasers _ <<<"$(e2e_counters "$E2E_TMP/polled.png")"
done
xdotool mouseup 1
faults_wait_shot 10 faults_beams "$E2E_TMP/play.png" || e2e_fail "the last shot shows no beams"
echo "ok: 29 shots fired, the last one under way"
xdotool key --delay 1 "${FAULTS_KEYS[@]}"
echo "ok: 1000 keys typed during the last shot"

faults_wait_steady 60 faults_game_over_shown || e2e_fail "no game-over screen"
echo "ok: game-over screen"
faults_cpu_by_thread "$E2E_PID" 10 "cpu game over"
echo "figure: vmhwm game over: $(faults_hwm "$E2E_PID") kB"
e2e_surface_shot "$E2E_TMP/over.png"
faults_game_over_shown "$E2E_TMP/over.png" || e2e_fail "the typed keys ended the game-over screen"
echo "ok: the game-over screen waits for a fresh key"

xdotool key a
faults_wait_shot 10 faults_title_again || e2e_fail "no title after the game-over screen"
faults_holds 3 faults_title_again || e2e_fail "the key that left the game-over screen also left the title"
echo "ok: the title waits for a fresh key"
xdotool key a
faults_wait_shot 10 faults_play_shown || e2e_fail "no new game's status bar and markers"
echo "ok: a new game"
xdotool key Escape
faults_expect_end Esc
echo "PASS"
