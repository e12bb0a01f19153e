#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# sound_server.sh - the sound server (E2E_SERVER: PulseAudio by default, or
# PipeWire's whole stack; with SERVER_LOSS=core PipeWire's core alone, its
# PulseAudio server left up) goes away in the middle of a shot and comes
# back: the game plays on silently, prints nothing, and the next shot is
# heard whole, its ten tones at their spacing and length. Skips (77) only when
# a program it needs is missing.
# Usage: sound_server.sh PATH/TO/Vantrel
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/lib.sh"
game="$1"
e2e_need_server
FAULTS_AUDIO=pulse faults_begin 640x480

faults_start_play "$game"
read -r ax ay <<<"$(e2e_away "$E2E_TMP/play.png")"
e2e_fire $((ax - 19)) $((ay - 19))
e2e_until 5 sh -c 'pactl list short sink-inputs | grep -q .' || e2e_fail "the game plays nothing into the sound server"
sleep 2
if [ "${SERVER_LOSS:-whole}" = core ]; then
  e2e_stop_pipewire_core
else
  e2e_stop_server
fi
echo "the sound server stopped mid-shot"
faults_wait_crater "$ax" "$ay" 40 || e2e_fail "the shot did not end without its sound server"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended with its sound server"

e2e_start_server || e2e_fail "the sound server ($E2E_SERVER) did not start again: $(e2e_server_log)"
faults_record_shot "$ax" 230 "$E2E_TMP/after_return.raw" "after the server's return"
xdotool key Escape
faults_expect_end Esc
echo "PASS"
