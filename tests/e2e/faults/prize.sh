#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# prize.sh - a long run (about seven minutes): the real game is played to the
# prize screen, 15 targets shot down one after the other as a player would,
# each shot taking its full 21 s of beams and blast; the window is then
# closed during the prize sweep: exit code 0, nothing printed. Prints the
# CPU use during the sweep and the peak memory as "figure:" lines.
# Usage: prize.sh PATH/TO/Vantrel   (FAULTS_AUDIO=pulse plays into a PulseAudio sink)
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/lib.sh"
game="$1"
faults_begin 640x480

# The shot is over when the status line shows one laser less, or when the
# last hit has brought the prize screen.
shot_over() { faults_prize_shown "$1" || faults_lasers_not "$1" "$lasers"; }

faults_start_play "$game"
shots=0
hits=0
while :; do
  [ "$shots" -lt 40 ] || e2e_fail "no prize after $shots shots ($hits hits)"
  e2e_surface_shot "$E2E_TMP/play.png"
  read -r lasers targets <<<"$(e2e_counters "$E2E_TMP/play.png")"
  read -r tx ty <<<"$(e2e_target "$E2E_TMP/play.png")" || e2e_fail "no target to aim at"
  e2e_fire $((tx - 19)) $((ty - 19))
  shots=$((shots + 1))
  faults_wait_shot 60 shot_over || e2e_fail "shot $shots did not end"
  faults_alive "during shot $shots"
  faults_prize_shown "$E2E_TMP/polled.png" && break
  read -r _ now_targets <<<"$(e2e_counters "$E2E_TMP/polled.png")"
  [ "$now_targets" != "$targets" ] && hits=$((hits + 1))
  echo "shot $shots at $tx,$ty: $hits hits"
done
hits=$((hits + 1))  # the last one, which brought the prize screen
echo "ok: prize screen after $shots shots, $hits hits"
echo "figure: shots to the prize: $shots"

# The sweep: 32 tones of 2.5 s. Measured while it plays, then the window closed.
faults_cpu_by_thread "$E2E_PID" 10 "cpu prize sweep"
echo "figure: vmhwm prize: $(faults_hwm "$E2E_PID") kB"
e2e_surface_shot "$E2E_TMP/sweep.png"
faults_prize_shown "$E2E_TMP/sweep.png" || e2e_fail "the prize screen went away during the sweep"
xdotool key alt+F4
faults_expect_end "closing during the prize sweep"
echo "PASS"
