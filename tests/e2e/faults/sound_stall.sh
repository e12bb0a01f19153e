#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# sound_stall.sh - the game stands still for 150 ms in the first tone of a
# shot, as on a machine too busy to run it, so that its PulseAudio stream
# runs dry: the stream keeps the latency its server configured for it (an
# underrun does not hand the server's sink a share of its buffer), and the
# next shot is heard whole, its ten tones at their spacing and length. Skips
# (77) only when a program it needs is missing.
# Usage: sound_stall.sh PATH/TO/Vantrel
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/lib.sh"
game="$1"
e2e_need_server
FAULTS_AUDIO=pulse faults_begin 640x480
export VANTREL_DEBUG=audio

# The null sink's latency as its streams configured it, in microseconds.
configured() { pactl list sinks | sed -n 's/^\s*Latency: .*configured \([0-9]*\) usec/\1/p' | head -n 1; }
playing() { pactl list sink-inputs | grep -q "Corked: no"; }

faults_start_play "$game"
read -r ax ay <<<"$(e2e_away "$E2E_TMP/play.png")"
e2e_fire $((ax - 19)) $((ay - 19))
e2e_until 5 playing || e2e_fail "the game plays nothing into the sound server"
before="$(configured)"
kill -STOP "$E2E_PID"
sleep 0.15
kill -CONT "$E2E_PID"
e2e_until 5 grep -q "pulse: underrun" "$E2E_TMP/out.err" ||
  e2e_fail "the stream did not run dry while the game stood still"
# Two tones on, the stream has been through its changes of span since.
sleep 2
after="$(configured)"
echo "figure: the sink's configured latency before and after the underrun: $before / $after us"
[ -n "$before" ] || e2e_fail "no configured latency from pactl"
[ "$after" = "$before" ] ||
  e2e_fail "the underrun moved the sink's configured latency from $before to $after us"
faults_wait_crater "$ax" "$ay" 40 || e2e_fail "the shot did not end after the game stood still"

faults_record_shot "$ax" 230 "$E2E_TMP/after_stall.raw" "after the stall"
xdotool key Escape
e2e_wait_exit 10
e2e_expect "exit code after Esc" "$E2E_RC" 0
e2e_expect "standard error after Esc, past the audio log" "$(grep -v '^vantrel: audio: ' "$E2E_TMP/out.err")" ""
echo "PASS"
