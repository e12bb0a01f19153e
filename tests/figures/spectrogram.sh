#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# spectrogram.sh - draws the spectrogram of a captured shot (raw 48 kHz
# stereo s16le, as tests/e2e/capture.sh records it) with sox: the left
# channel, 16 s from half a second before the first tone.
# Usage: spectrogram.sh CAPTURE.raw OUT.png
set -euo pipefail
raw="$1"
png="$2"
start="$(python3 - "$raw" <<'PY'
import array, sys
data = array.array("h")
with open(sys.argv[1], "rb") as f:
    data.frombytes(f.read())
left = data[0::2]
peak = max((abs(v) for v in left), default=0)
first = next((i for i, v in enumerate(left) if peak and abs(v) >= 0.1 * peak), 0)
print("%.3f" % max(0.0, first / 48000 - 0.5))
PY
)"
sox -t raw -r 48000 -e signed-integer -b 16 -c 2 "$raw" -n remix 1 trim "$start" 16 \
  spectrogram -x 1200 -y 513 -z 100 -t "One shot of Vantrel, as captured" -c "" -o "$png"
