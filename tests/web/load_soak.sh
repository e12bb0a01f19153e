#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# load_soak.sh - the page's shots with every core busy: one busy loop per core
# beside headless Chromium, which plays to a private PulseAudio; the shots
# and their checks are load_soak.mjs's (SOAK_SHOTS of them, 25 unless set,
# some 18 s each). SOAK_LOOPS sets the number of busy loops (one per core
# unless set), so that it can share the cores with the native soaks.
# Usage: load_soak.sh PAGE_DIR   (SOAK_SHOTS=N, SOAK_LOOPS=N)
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"
# shellcheck source=pulse.sh
source "$here/pulse.sh"
web_start_pulse
LOAD_PIDS=()
trap 'e2e_stop_pids "${LOAD_PIDS[@]}"; e2e_cleanup' EXIT
for _ in $(seq "${SOAK_LOOPS:-$(nproc)}"); do
  sh -c 'while :; do :; done' &
  LOAD_PIDS+=($!)
done
echo "load: ${#LOAD_PIDS[@]} busy loops"
node "$here/load_soak.mjs" "$1"
