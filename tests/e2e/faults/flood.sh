#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# flood.sh - the real game in play under a flood of left-button clicks, each
# after a pointer move across the play field (with FLOOD_MOTION=0 the clicks
# alone), as fast as the X server takes them through XTest (flood.py; tens of
# thousands a second here): its memory stays bounded
# (resident under FLOOD_MAX_MB, 60 MB, throughout FLOOD_SECONDS, 12 s), and
# SIGTERM under the flood ends it within 2 s with exit code 0. Prints the flood's rate and the memory as
# "figure:" lines (script/figures reports them).
# Usage: flood.sh PATH/TO/Vantrel
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/lib.sh"
game="$1"
seconds="${FLOOD_SECONDS:-12}"
max_mb="${FLOOD_MAX_MB:-60}"
label=""
[ "${FLOOD_MOTION:-1}" != 0 ] || label=" (clicks alone)"
e2e_need python3
faults_begin 640x480
FLOOD_PID=""
trap 'e2e_stop_pids "$FLOOD_PID"; e2e_cleanup' EXIT

faults_start_play "$game"
rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$E2E_PID/status" 2>/dev/null; }
echo "resident before the flood: $(rss) kB"

# The walk covers the play field, so that the markers move and shots fire.
box=(40 60 560 400)
[ "${FLOOD_MOTION:-1}" != 0 ] || box=()
python3 "$(dirname "$0")/../flood.py" $((seconds + 30)) "${box[@]}" >"$E2E_TMP/flood.out" 2>&1 &
FLOOD_PID=$!
peak=0
for _ in $(seq "$seconds"); do
  sleep 1
  faults_alive "under the flood"
  now="$(rss)"
  [ "${now:-0}" -gt "$peak" ] && peak="$now"
  [ -z "${FLOOD_TRACE:-}" ] || echo "resident after ${SECONDS} s: $now kB"
  [ "${now:-0}" -lt $((max_mb * 1024)) ] || e2e_fail "resident ${now} kB under the flood, over $max_mb MB"
done
echo "figure: flood$label resident peak: $peak kB"
echo "figure: flood$label vmhwm: $(faults_hwm "$E2E_PID") kB"
echo "ok: resident under $max_mb MB through ${seconds} s of the flood (peak $peak kB)"

sent=$(date +%s%N)
kill -TERM "$E2E_PID"
e2e_wait_exit 2
took=$((($(date +%s%N) - sent) / 1000000))
echo "figure: flood$label SIGTERM to the end: $took ms"
e2e_expect "exit code after SIGTERM under the flood" "$E2E_RC" 0
e2e_stop_pids "$FLOOD_PID"
FLOOD_PID=""
rate="$(sed -n 's/.*: \([0-9]*\) a second$/\1/p' "$E2E_TMP/flood.out")"
echo "figure: flood$label clicks a second: ${rate:-none} ($(cat "$E2E_TMP/flood.out"))"
[ "${rate:-0}" -ge 10000 ] || echo "note: the flood reached only ${rate:-0} clicks a second here"
echo "PASS"
