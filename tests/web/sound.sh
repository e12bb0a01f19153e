#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# sound.sh - the page's sound as a desktop carries it: headless Chromium plays
# to the null sink of a private PulseAudio, as the native capture cases do,
# while one shot is fired at plain field on the page. The shot's ten tones
# must keep the native timing exactly, with no dropout (tests/e2e/tones.py),
# both as the page's audio path rendered them and as the sound server got
# them; the page's tap gives the click's way to the first output sample.
# Usage: sound.sh PAGE_DIR GOLDEN_DIR [CASE]   (VANTREL_BROWSER as cases.mjs
# takes it; CASE is cases.mjs's sound or sound-script, the page without
# AudioWorklet). Without AudioWorklet the page renders on its main thread
# under a ScriptProcessorNode, which the browser plays out only when that
# thread is free: there the server's recording is printed, not judged.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
e2e="$here/../e2e"
# shellcheck source=../e2e/lib.sh
source "$e2e/lib.sh"
# shellcheck source=pulse.sh
source "$here/pulse.sh"
web_start_pulse
raw="$E2E_TMP/shot.raw"
python3 "$e2e/record.py" "$raw" &
E2E_REC_PID=$!
e2e_wait_file "$raw" 10 || e2e_fail "nothing recorded"
VANTREL_PLAYED="$E2E_TMP/played.raw" node "$here/cases.mjs" "$1" "$2" "${3:-sound}" || exit 1
e2e_stop_pids "$E2E_REC_PID"
E2E_REC_PID=""
echo "== as the page played it"
python3 "$e2e/tones.py" "$E2E_TMP/played.raw" || e2e_fail "the shot's tones as the page played them"
echo "== as the sound server got it"
[ -s "$raw.loud" ] || e2e_fail "the shot was not heard"
if [ "${3:-sound}" = sound-script ]; then
  python3 "$e2e/tones.py" "$raw" || echo "(not judged without AudioWorklet)"
else
  python3 "$e2e/tones.py" "$raw" || e2e_fail "the shot's tones at the sound server"
fi
