#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# figures.sh - the web build's figures (figures.mjs) with the browser playing
# to a private PulseAudio, as on a desktop, whose sink a recorder reads at a
# short latency as a desktop's meters do (the server otherwise holds a new
# stream over a second before its first request).
# Usage: figures.sh PAGE_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"
# shellcheck source=pulse.sh
source "$here/pulse.sh"
web_start_pulse
python3 "$here/../e2e/record.py" "$E2E_TMP/sink.raw" &
E2E_REC_PID=$!
e2e_wait_file "$E2E_TMP/sink.raw" 10 || e2e_fail "the sink's recorder did not start"
node "$here/figures.mjs" "$1"
