#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# sound_rest.sh - the real game beside a sound server (E2E_SERVER: PulseAudio
# by default, or PipeWire), at rest and after a long silence: under 1 % of a
# core at the title, in the play loop and once a shot has faded (by then its
# stream on the server is corked: the server asks nothing of it and it wakes
# no one); then a shot fired after 20 s of
# silence sounds whole, its ten tones at their spacing and length, and its
# first tone follows the click closely. Skips (77) only when
# a program it needs is missing.
# Usage: sound_rest.sh PATH/TO/Vantrel
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/faults/lib.sh"
game="$1"
e2e_need_server
FAULTS_AUDIO=pulse faults_begin 640x480

faults_start "$game"
sleep 1
faults_cpu_under "$E2E_PID" 5 "cpu title ($E2E_SERVER)" 1
xdotool key a
faults_wait_steady 15 faults_play_shown || e2e_fail "no play screen after a key"
e2e_point 300 200
faults_wait_tips "319 220" 10 || e2e_fail "the markers did not follow the pointer"
sleep 1
faults_cpu_under "$E2E_PID" 5 "cpu play loop, mouse still ($E2E_SERVER)" 1

e2e_surface_shot "$E2E_TMP/play.png"
read -r ax ay <<<"$(e2e_away "$E2E_TMP/play.png")"
e2e_fire $((ax - 19)) $((ay - 19))
faults_wait_crater "$ax" "$ay" 40 || e2e_fail "the first shot did not end"
silent_from=$(date +%s)
sleep 4  # the last tone fades and the output stops
faults_cpu_under "$E2E_PID" 8 "cpu play loop after a shot ($E2E_SERVER)" 1
e2e_expect "streams playing on the server at rest" "$(pactl list sink-inputs | grep -c 'Corked: no')" 0
sleep $((20 - ($(date +%s) - silent_from)))

raw="$E2E_TMP/after_silence.raw"
# On the same side, away from the target and the first crater.
faults_record_shot "$ax" 230 "$raw" "after the silence"
echo "figure: click to first sound after 20 s of silence: $((($(cat "$raw.loud") - E2E_CLICKED) / 1000000)) ms"
xdotool key Escape
faults_expect_end Esc
echo "PASS"
