#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# sound.sh - the page's sound as a desktop carries it: headless Chromium plays
# to the null sink of a private PulseAudio, as the native capture cases do,
# while one shot is fired at plain field on the page; the recording must hold
# the shot's ten tones at their spacing and length (tests/e2e/tones.py), and
# the page's own tap gives the click's way to the first output sample.
# The page's own samples, tapped in the page, must keep the native timing
# exactly, with no dropout. The recording is given SERVER_SLACK_MS more, as
# Chromium's own output to the server moves the samples by a few ms on a
# busy machine; its dropouts, which come after the page's tap, are printed
# but not judged.
# Usage: sound.sh PAGE_DIR GOLDEN_DIR   (VANTREL_BROWSER as cases.mjs takes it)
set -uo pipefail
SERVER_SLACK_MS=10
here="$(cd "$(dirname "$0")" && pwd)"
e2e="$here/../e2e"
# shellcheck source=../e2e/lib.sh
source "$e2e/lib.sh"
# shellcheck source=pulse.sh
source "$here/pulse.sh"
e2e_need pulseaudio pactl parec python3 node
web_start_pulse
raw="$E2E_TMP/shot.raw"
python3 "$e2e/record.py" "$raw" &
E2E_REC_PID=$!
e2e_wait_file "$raw" 10 || e2e_fail "nothing recorded"
VANTREL_PLAYED="$E2E_TMP/played.raw" node "$here/cases.mjs" "$1" "$2" sound || exit 1
e2e_stop_pids "$E2E_REC_PID"
E2E_REC_PID=""
echo "== as the page played it"
python3 "$e2e/tones.py" "$E2E_TMP/played.raw" || e2e_fail "the shot's tones as the page played them"
echo "== as the sound server got it"
[ -s "$raw.loud" ] || e2e_fail "the shot was not heard"
python3 "$e2e/tones.py" "$raw" "$SERVER_SLACK_MS" || e2e_fail "the shot's tones at the sound server"
