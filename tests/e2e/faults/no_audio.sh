#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# no_audio.sh - the real game on a machine with no sound device at all: it
# plays a whole shot silently, in its full time, and prints nothing, not even
# on standard error; Esc then ends it with exit code 0.
# Usage: no_audio.sh PATH/TO/Vantrel
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/lib.sh"
game="$1"
FAULTS_AUDIO=none faults_begin 640x480

faults_start_play "$game"
e2e_expect "audio threads without a device" "$(faults_audio_threads "$E2E_PID")" 0
read -r before_lasers before_targets <<<"$(e2e_counters "$E2E_TMP/play.png")"
read -r ax ay <<<"$(e2e_away "$E2E_TMP/play.png")"

faults_shot_on_time "$ax" "$ay" 60
# The status line follows the crater.
faults_wait_shot 10 faults_lasers_not "$before_lasers" || e2e_fail "the shot cost no laser"
echo "ok: the shot cost a laser"
read -r _ after_targets <<<"$(e2e_counters "$E2E_TMP/polled.png")"
e2e_expect "a miss leaves the targets" "$after_targets" "$before_targets"
e2e_expect "still no audio thread" "$(faults_audio_threads "$E2E_PID")" 0

xdotool key Escape
faults_expect_end Esc
echo "PASS"
