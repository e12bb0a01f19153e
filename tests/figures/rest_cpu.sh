#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# rest_cpu.sh - CPU use of the real game at rest, as CPU time against wall
# time over 10 s from /proc/PID/stat (all threads), and its wakes a second
# over the same 10 s (the threads' voluntary context switches): at the title
# screen, and in the play loop with the mouse still, before and after a
# shot. Prints "figure:" lines, with the peak memory (VmHWM) at the end.
# Usage: rest_cpu.sh PATH/TO/Vantrel   (FAULTS_AUDIO=pulse plays into a PulseAudio sink,
#   FAULTS_AUDIO=pipewire into a PipeWire one; the figures are labelled pulse, pipewire or none)
set -uo pipefail
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../e2e/faults/lib.sh"
game="$1"
seconds="${REST_SECONDS:-10}"
faults_begin 640x480
tag=none
case "${FAULTS_AUDIO:-none}" in pulse | pipewire) tag="$E2E_SERVER" ;; esac

faults_start "$game"
faults_cpu_by_thread "$E2E_PID" "$seconds" "cpu title ($tag)"
xdotool key a
faults_wait_steady 15 faults_play_shown || e2e_fail "no play screen after a key"
e2e_point 300 200
faults_wait_tips "319 220" 10 || e2e_fail "the markers did not follow the pointer"
faults_cpu_by_thread "$E2E_PID" "$seconds" "cpu play loop, mouse still ($tag)"
echo "figure: audio threads ($tag): $(faults_audio_threads "$E2E_PID")"

# Once a shot has sounded and its last tone has faded, the screen is at rest
# again: the sound's cost must fall back to what it was before any tone.
e2e_surface_shot "$E2E_TMP/play.png"
read -r ax ay <<<"$(e2e_away "$E2E_TMP/play.png")"
e2e_fire $((ax - 19)) $((ay - 19))
faults_wait_crater "$ax" "$ay" 40 || e2e_fail "the shot did not end"
sleep 2  # the last tone's release fades and the synthesis comes to rest
faults_cpu_by_thread "$E2E_PID" "$seconds" "cpu play loop after a shot ($tag)"
echo "figure: vmhwm play loop ($tag): $(faults_hwm "$E2E_PID") kB"
xdotool key Escape
faults_expect_end Esc >/dev/null
