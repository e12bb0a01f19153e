#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# mute_server.sh - the real game beside a sound server that hangs: its socket
# takes the connection and never answers (mute_server.py, as PULSE_SERVER),
# with the machine's sound set-up otherwise as it is (where ALSA's default
# device is PulseAudio's plugin, SDL's ALSA device meets the same server).
# The game must not wait on it: a key on the title brings the play screen
# within 1 s, a shot ends in its full 15 s and no later than a shot anywhere
# else, Esc ends the game at once with exit code 0, and nothing is printed. Skips (77) only when a program it needs is
# missing.
# Usage: mute_server.sh PATH/TO/Vantrel
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/lib.sh"
game="$1"
e2e_need python3
FAULTS_AUDIO=stock faults_begin 640x480
MUTE_PID=""
trap 'e2e_stop_pids "$MUTE_PID"; e2e_cleanup' EXIT
sock="$E2E_TMP/mute.sock"
python3 "$(dirname "$0")/../mute_server.py" "$sock" &
MUTE_PID=$!
e2e_until 10 test -S "$sock" || e2e_fail "the mute server did not start"
export PULSE_SERVER="unix:$sock"

# The title waits for input; a screen shot begun within 1 s of the key must
# show the play screen.
faults_start "$game"
xdotool key a
keyed=$(date +%s%N)
shown=0
while [ $(($(date +%s%N) - keyed)) -le 1000000000 ]; do
  e2e_surface_shot "$E2E_TMP/polled.png"
  faults_play_shown "$E2E_TMP/polled.png" && { shown=1; break; }
done
[ "$shown" = 1 ] || e2e_fail "no play screen within 1 s of a key on the title"
echo "ok: the play screen within 1 s of the key"
faults_wait_steady 5 faults_play_shown || e2e_fail "the play screen is not drawn whole"

read -r ax ay <<<"$(e2e_away "$E2E_TMP/polled.png")"
faults_shot_on_time "$ax" "$ay" 40

xdotool key Escape
faults_expect_end Esc 2
echo "PASS"
