#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# long_runs.sh - the two long runs of the real game, one after the other:
# played to the prize screen (tests/e2e/faults/prize.sh, about six and a
# half minutes), then to the game-over screen (faults/game_over.sh, about
# eight), each on a PulseAudio null sink. One after the other, as each reads
# the CPU use of its screens and a second game beside it would be counted too.
# Writes each run's output to DIR/prize.txt and DIR/game_over.txt and prints
# a line for each: passed or failed (with its FAIL line), and how long it
# took. Exit code 1 when either failed.
# Usage: long_runs.sh PATH/TO/Vantrel [DIR]   (DIR: build/long_runs)
set -uo pipefail
here="$(dirname "$0")"
game="$1"
dir="${2:-build/long_runs}"
mkdir -p "$dir"

run_pid=""
stop_run() { [ -z "$run_pid" ] || kill -TERM "$run_pid" 2>/dev/null || true; }
trap stop_run EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

failed=0
for run in prize game_over; do
  start=$SECONDS
  FAULTS_AUDIO=pulse bash "$here/../e2e/faults/$run.sh" "$game" >"$dir/$run.txt" 2>&1 &
  run_pid=$!
  wait "$run_pid"
  code=$?
  run_pid=""
  took=$((SECONDS - start))
  took="$((took / 60)) min $((took % 60)) s"
  if [ "$code" = 0 ] && grep -qx PASS "$dir/$run.txt"; then
    echo "   $run: passed in $took"
  elif [ "$code" = 77 ]; then
    echo "   $run: skipped in $took, a program it needs is missing (see $dir/$run.txt)"
    failed=1
  else
    why="$(grep -m 1 '^FAIL' "$dir/$run.txt" || echo "exit code $code")"
    echo "   $run: FAILED in $took: $why (see $dir/$run.txt)"
    failed=1
  fi
done
[ "$failed" = 0 ]
