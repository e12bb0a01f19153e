#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# screenshot_slow_write.sh - Print Screen while the disk takes its time: each
# write into the screenshots' folder is held for a minute (slow_writes.c,
# preloaded). SIGTERM then ends the game within 2 s with exit code 0, the shot
# given up in one line on standard error and no file left in the folder; a
# game killed (SIGKILL) during such a write leaves no file under a
# screenshot's name either. Prints the time from SIGTERM to the end.
# Usage: screenshot_slow_write.sh PATH/TO/Vantrel PATH/TO/slow_writes.so
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/lib.sh"
game="$1"
slow_writes="$(realpath "$2")"
faults_begin 640x480

home="$E2E_TMP/home"
mkdir -p "$home/Pictures/Vantrel"
folder="$(realpath "$home/Pictures/Vantrel")"
unset XDG_CONFIG_HOME
printf '#!/bin/sh\nLD_PRELOAD=%q SLOW_WRITES_DIR=%q exec %q\n' "$slow_writes" "$folder" "$game" >"$E2E_TMP/slow_game"
chmod +x "$E2E_TMP/slow_game"

final_names() { find "$folder" -maxdepth 1 -name 'vantrel-*.png' | sort; }

# The game started, F12 on its title, and a file in the folder: the shot's,
# with its write held.
slow_shot() {
  HOME="$home" faults_start "$E2E_TMP/slow_game"
  xdotool key F12
  e2e_until 10 sh -c "[ -n \"\$(ls -A '$folder')\" ]" || e2e_fail "no file in $folder after F12"
  sleep 0.5
  echo "ok: the shot's write is held: $(ls -A "$folder")"
}

echo "== SIGTERM while the shot's write is held"
slow_shot
sent=$(date +%s%N)
kill -TERM "$E2E_PID"
e2e_wait_exit 2
took=$((($(date +%s%N) - sent) / 1000000))
echo "figure: SIGTERM to the end with a shot's write held: $took ms"
[ "$E2E_RC" != 124 ] || e2e_fail "the game still ran 2 s after SIGTERM (files: $(ls -A "$folder"))"
e2e_expect "exit code after SIGTERM" "$E2E_RC" 0
e2e_expect "files under a screenshot's name" "$(final_names)" ""
e2e_expect "files left in the folder" "$(ls -A "$folder")" ""
e2e_expect "standard output" "$(cat "$E2E_TMP/out")" ""
e2e_expect "standard error" "$(cat "$E2E_TMP/out.err")" "Vantrel: screenshot not saved: not written within 0.6 s"

echo "== SIGKILL while the shot's write is held"
slow_shot
kill -KILL "$E2E_PID"
e2e_wait_exit 5
e2e_expect "files under a screenshot's name after SIGKILL" "$(final_names)" ""
echo "ok: left in the folder: $(ls -A "$folder")"
echo "PASS"
