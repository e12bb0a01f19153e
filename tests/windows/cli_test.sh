#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# cli_test.sh PROGRAMS - Vantrel.exe's command line under wine: --version and
# --help on standard output, a mistake as one line on standard error with
# exit code 2; started without a console, the mistake in a message box; and
# --window opens a window at the largest whole factor that fits the screen.
# PROGRAMS holds Vantrel.exe and the helper run_without_console.exe.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/lib.sh"
source "$here/wine_lib.sh"
programs="$(cd "$1" && pwd)"

wine_begin 1024x600
dir="$E2E_TMP/game"
mkdir -p "$dir"
cp "$programs/Vantrel.exe" "$programs/run_without_console.exe" "$dir/"
cd "$dir" || exit 1
out="$dir/out"

# Runs Vantrel.exe with ARGS on the console: sets RC.
run() {
  timeout 30 "${WINE[@]}" Vantrel.exe "$@" >"$out" 2>"$out.err"
  RC=$?
}

run --version
e2e_expect "--version exit code" "$RC" 0
e2e_expect "--version output" "$(tr -d '\r' <"$out")" "Vantrel $(grep -o 'project(Vantrel VERSION [0-9.]*' "$here/../../CMakeLists.txt" | cut -d' ' -f3)"
run --help
e2e_expect "--help exit code" "$RC" 0
e2e_expect "--help first line" "$(head -n 1 "$out" | tr -d '\r')" "Usage: vantrel [OPTION]..."
grep -q -- "^  --sound=fm|speaker|off " "$out" || e2e_fail "--help has no line for --sound"
run --scale=0
e2e_expect "mistake exit code" "$RC" 2
e2e_expect "mistake output" "$(cat "$out")" ""
e2e_expect "mistake line" "$(tr -d '\r' <"$out.err")" \
  "vantrel: invalid argument '0' for '--scale' (a whole number from 1). Try 'vantrel --help' for more information."
echo "ok: --version, --help and a mistake on the console"

# Started as a desktop starts it, with no console, the program shows the
# line in a message box titled Vantrel, and ends with exit code 2 once Return
# has dismissed it.
line="vantrel: unrecognized option '--foo'. Try 'vantrel --help' for more information."
WINEDEBUG=trace+win "${WINE[@]}" run_without_console.exe Vantrel.exe --foo >box.code 2>box.trace &
box="$(e2e_wait_window Vantrel 30)" || e2e_fail "no message box titled Vantrel"
e2e_until 10 grep -qF "set_window_text L\"$line\"" box.trace || e2e_fail "the box does not hold the line"
xdotool windowactivate --sync "$box" key Return
wine_settle
e2e_expect "exit code after the box" "$(head -n 1 box.code | tr -d '\r')" 2
echo "ok: without a console the mistake is shown in a box"

# On a 1024 x 600 screen only 1x fits a framed window.
("${WINE[@]}" Vantrel.exe --window >"$out" 2>&1; echo "$?" >"$dir/window_rc") &
win="$(e2e_wait_window Vantrel 30)" || e2e_fail "no window titled Vantrel"
e2e_wait_geometry "$win" 640 480 10 || e2e_fail "--window: window is $(e2e_geometry "$win")"
echo "ok: --window opens 640 x 480"
xdotool key alt+F4
e2e_wait_file "$dir/window_rc" 20 || e2e_fail "the game did not end when its window was closed"
e2e_expect "exit code after closing" "$(cat "$dir/window_rc")" 0
wine_settle
echo "cli tests passed"
