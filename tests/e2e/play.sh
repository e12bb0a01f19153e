#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# play.sh - plays the real game under Xvfb as a player would: leaves the
# title with a key, finds the target on a screenshot, aims there and fires,
# sees the hit, the new target and the counters change, misses and sees the
# crater, then ends with Esc (exit code 0, nothing printed).
# Usage: play.sh PATH/TO/Vantrel
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=faults/lib.sh
source "$here/faults/lib.sh"
game="$1"

e2e_begin
e2e_start_x 640x480
export SDL_AUDIODRIVER=dummy  # sound is not under test here

# The title, left with a key.
faults_start_play "$game"
cp "$E2E_TMP/play.png" "$E2E_TMP/play1.png"

faults_hit_and_miss "$E2E_TMP/play1.png"

# Esc ends the game at once.
xdotool keydown Escape
sleep 0.2  # a key press as a hand gives it
xdotool keyup Escape
e2e_wait_exit 10
e2e_expect "exit code" "$E2E_RC" 0
e2e_expect "standard output" "$(cat "$E2E_TMP/out")" ""
echo "PASS"
