#!/usr/bin/env bash
# game_over.sh - a long run (about eight minutes): the real game's left button
# held down for 30 shots in a row, which spends every laser; during the last
# shot 1,000 keys are typed. The game-over screen empties the buffer and
# waits for a fresh key, the title after it does the same, and a game starts.
# Prints the CPU use at rest on the game-over screen and the peak memory.
# Usage: game_over.sh PATH/TO/Vantrel   (FAULTS_AUDIO=pulse plays into a PulseAudio sink)
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
game="$1"
faults_begin 640x480

faults_start_play "$game"
read -r ax ay <<<"$(e2e_away "$E2E_TMP/play.png")"
e2e_point $((ax - 19)) $((ay - 19))
sleep 0.5
# Aimed at plain field, the first shot misses and leaves a crater there, so
# every later shot into it misses too: all 30 shots take 15 s each.
xdotool mousedown 1
read -r lasers _ <<<"$(e2e_counters "$E2E_TMP/play.png")"
ended=0
while [ "$ended" -lt 29 ]; do  # the status line changes as each shot ends
  sleep 1
  faults_alive "during shot $((ended + 1))"
  e2e_surface_shot "$E2E_TMP/wait.png"
  read -r now _ <<<"$(e2e_counters "$E2E_TMP/wait.png")"
  if [ "$now" != "$lasers" ]; then
    ended=$((ended + 1))
    lasers="$now"
  fi
done
xdotool mouseup 1
echo "ok: 29 shots fired, the last one under way"
sleep 1
xdotool key --delay 1 "${FAULTS_KEYS[@]}"
echo "ok: 1000 keys typed during the last shot"

e2e_until 60 faults_game_over_shown || e2e_fail "no game-over screen"
echo "ok: game-over screen"
sleep 1
faults_cpu_by_thread "$E2E_PID" 10 "cpu game over"
echo "figure: vmhwm game over: $(faults_hwm "$E2E_PID") kB"
faults_game_over_shown || e2e_fail "the typed keys ended the game-over screen"
echo "ok: the game-over screen waits for a fresh key"

xdotool key a
e2e_until 10 faults_title_again || e2e_fail "no title after the game-over screen"
sleep 3
faults_title_again || e2e_fail "the key that left the game-over screen also left the title"
echo "ok: the title waits for a fresh key"
xdotool key a
sleep 1
e2e_surface_shot "$E2E_TMP/new.png"
e2e_expect "a new game's status bar" "$(e2e_pixel "$E2E_TMP/new.png" 200 5)" "#555555"
xdotool key Escape
faults_expect_end Esc
echo "PASS"
