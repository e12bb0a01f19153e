#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# capture.sh - the real game's sound as a desktop carries it: the game under
# Xvfb plays through a null sink of the sound server E2E_SERVER names
# (PulseAudio by default, or PipeWire) whose monitor parec records while
# one shot is fired at plain field; the recording must hold the shot's ten
# tones at their spacing and length. Each tone's length is between two stamped
# changes and holds exactly; the spacing also carries the game's own hiccups (a
# wait that overslept by more than the platform's slack), so it gets a few ms
# of margin. The recorder asks for a short latency, as a desktop's meters and
# recorders do: a monitor read at parec's default of some two seconds holds
# the null sink at that latency, and the server then keeps a stream that opens
# at the first sound waiting over a second for its first request. A run of
# exact zeros inside a tone is a dropout and fails the case. Skips (77) only
# when a program it needs is missing: a recording without the shot's tones is
# a failure.
# Usage: capture.sh PATH/TO/Vantrel
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/faults/lib.sh"
game="$1"
e2e_need_server
e2e_begin
REC_PID=""
trap 'e2e_stop_pids "$REC_PID"; e2e_cleanup' EXIT

e2e_start_server || e2e_fail "the sound server ($E2E_SERVER) did not start: $(e2e_server_log)"
e2e_start_x 640x480
raw="$E2E_TMP/capture.raw"
parec -d cap.monitor --format=s16le --rate=48000 --channels=2 --latency-msec=20 >"$raw" &
REC_PID=$!

faults_start_play "$game"
e2e_wait_file "$raw" 10 || e2e_fail "parec records nothing"
read -r ax ay <<<"$(e2e_away "$E2E_TMP/play.png")"
e2e_fire $((ax - 19)) $((ay - 19))
e2e_until 5 sh -c 'pactl list sink-inputs | grep -q Latency' || e2e_fail "the game plays nothing into the sound server"
pactl list sink-inputs 2>/dev/null | grep -E "Latency" | sed "s/^\s*/figure: $E2E_SERVER /"
# SDL's device when SDL_AUDIODRIVER names a driver, the game's own stream otherwise.
want_thread=VantrelAudio
[ -z "${SDL_AUDIODRIVER:-}" ] || want_thread=SDLAudio
grep -q "^$want_thread" /proc/"$E2E_PID"/task/*/comm || e2e_fail "no $want_thread thread plays the shot"
echo "ok: the shot plays on a $want_thread thread"
faults_wait_crater "$ax" "$ay" 40 || e2e_fail "the shot did not end"
xdotool key Escape
faults_expect_end Esc
# The recording runs behind what was played: it holds the whole shot once
# another second of sound has come in after the game's end.
ended="$(stat -c %s "$raw")"
e2e_until 10 sh -c "[ \$(stat -c %s '$raw') -ge $((ended + 48000 * 4)) ]" || e2e_fail "the recording stopped"
e2e_stop_pids "$REC_PID"
REC_PID=""

faults_shot_heard "$raw"
