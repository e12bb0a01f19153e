#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# screenshot_hung_folder.sh - Print Screen while the pictures folder never
# answers: the user-dirs file is a FIFO that nobody writes, as a hung home
# folder would leave it. A flood of F12 keeps the memory bounded and the title
# up; Esc, then SIGTERM, end the game within 2 s with exit code 0, nothing on
# standard output and only the screenshots' lines on standard error. Prints
# the peak memory and the time to the end.
# Usage: screenshot_hung_folder.sh PATH/TO/Vantrel
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/lib.sh"
game="$1"
max_mb=60
presses=300
faults_begin 640x480

home="$E2E_TMP/home"
mkdir -p "$home/.config"
mkfifo "$home/.config/user-dirs.dirs"
unset XDG_CONFIG_HOME
HOME="$home" faults_start "$game"

keys=()
for _ in $(seq "$presses"); do keys+=(F12); done
xdotool key --delay 2 "${keys[@]}"
faults_alive "after $presses F12"
faults_holds 1 faults_title_shown || e2e_fail "F12 left the title"
hwm="$(faults_hwm "$E2E_PID")"
echo "figure: peak memory after $presses F12 into a hung folder: $hwm kB"
[ "$hwm" -lt $((max_mb * 1024)) ] || e2e_fail "peak memory $hwm kB after $presses F12, over $max_mb MB"
echo "ok: memory under $max_mb MB"

sent=$(date +%s%N)
xdotool key Escape
sleep 0.2
kill -TERM "$E2E_PID" 2>/dev/null
e2e_wait_exit 2
took=$((($(date +%s%N) - sent) / 1000000))
echo "figure: Esc to the end with a hung pictures folder: $took ms"
[ "$E2E_RC" != 124 ] || e2e_fail "the game still ran 2 s after Esc and SIGTERM"
e2e_expect "exit code after Esc" "$E2E_RC" 0
e2e_expect "standard output" "$(cat "$E2E_TMP/out")" ""
err="$E2E_TMP/out.err"
grep -vq '^Vantrel: screenshot not saved: ' "$err" && e2e_fail "standard error: $(cat "$err")"
grep -q 'not written within' "$err" || e2e_fail "no line for the shot given up: $(cat "$err")"
[ "$(wc -l <"$err")" -le 2 ] || e2e_fail "more than two lines on standard error: $(cat "$err")"
echo "ok: ended in $took ms, with the lines: $(tr '\n' '|' <"$err")"
echo "PASS"
