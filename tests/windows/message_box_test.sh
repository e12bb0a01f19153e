#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# message_box_test.sh PROGRAMS - the lines of a Windows program without a
# console, under wine: the back end's line for a missing mouse, written by a
# program started with no console, shows in a message box titled "Vantrel" in
# front of the program's full-screen window, which Return dismisses, and the
# program then ends with its exit code; with
# an output of its own the line goes there and no box opens. The real game
# without a display ends with its "BGI Error" line on its output, or, without
# a console, with exit code 1 all the same: the box cannot open where no
# window can.
# PROGRAMS holds Vantrel.exe, run_without_console.exe and show_lines_probe.exe.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/lib.sh"
source "$here/wine_lib.sh"
programs="$(cd "$1" && pwd)"

wine_begin 1024x600
dir="$E2E_TMP/box"
mkdir -p "$dir"
cp "$programs/Vantrel.exe" "$programs/run_without_console.exe" "$programs/show_lines_probe.exe" "$dir/"
cd "$dir" || e2e_fail "no folder $dir"
mouse_line="Mouse not present ! Program halted."
bgi_line="BGI Error: Graphics not initialized (use InitGraph)"
# True when wine's window trace FILE shows a dialog box made: a window of the
# dialog class #32770, which the trace writes in hex, and its title Vantrel.
box_made() { grep -q 'WIN_CreateWindowEx .* #8002 ' "$1" && grep -q 'set_window_text L"Vantrel"$' "$1"; }
# True when the trace FILE shows the text TEXT given to a window.
text_set() { grep -qF "set_window_text L\"$2\"" "$1"; }

# Without a console the line shows in the box, in front of the blue window
# that fills the screen; the program waits in it until Return dismisses it.
WINEDEBUG=trace+win "${WINE[@]}" run_without_console.exe show_lines_probe.exe >probe.code 2>probe.trace &
e2e_wait_window Cover 30 >/dev/null || e2e_fail "the probe's full-screen window did not appear"
box="$(e2e_wait_window Vantrel 30)" || e2e_fail "no message box titled Vantrel"
e2e_until 10 box_made probe.trace || e2e_fail "the Vantrel window is not a dialog box"
e2e_until 10 text_set probe.trace "$mouse_line" || e2e_fail "the box does not hold the line"
read -r bx by _ bh <<<"$(e2e_geometry "$box")"
# The box's face, left of its OK button, and the cover beside the box.
box_in_front() {
  e2e_shot "$E2E_TMP/box.png" &&
    [ "$(e2e_pixel "$E2E_TMP/box.png" $((bx + 4)) $((by + bh - 4)))" != "#0000AA" ] &&
    [ "$(e2e_pixel "$E2E_TMP/box.png" $((bx - 20)) $((by + bh / 2)))" = "#0000AA" ]
}
e2e_until 10 box_in_front || e2e_fail "the box is not in front of the full-screen window"
echo "ok: message box titled Vantrel with the line, in front of the full-screen window"
xdotool windowactivate --sync "$box" key Return
e2e_until 20 sh -c "! xdotool search --onlyvisible --name '^Vantrel\$'" || e2e_fail "Return did not dismiss the box"
wine_settle
e2e_expect "exit code after the box" "$(head -n 1 probe.code | tr -d '\r')" 1

# With an output of its own the line goes there alone.
WINEDEBUG=trace+win timeout 60 "${WINE[@]}" show_lines_probe.exe >probe.out 2>probe.trace </dev/null
e2e_expect "exit code with an output" "$?" 1
e2e_expect "line on the output" "$(tr -d '\r' <probe.out)" "$mouse_line"
! box_made probe.trace || e2e_fail "a box opened although the line had an output"
wine_settle

# The real game without a display: the line on its output, exit code 1; and
# without a console exit code 1 too, the box being impossible there.
DISPLAY='' timeout 60 "${WINE[@]}" Vantrel.exe >game.out 2>/dev/null </dev/null
e2e_expect "game exit code with an output" "$?" 1
e2e_expect "game line on the output" "$(tr -d '\r' <game.out)" "$bgi_line"
wine_settle
DISPLAY='' timeout 60 "${WINE[@]}" run_without_console.exe Vantrel.exe >game.code 2>/dev/null </dev/null
wine_settle
e2e_expect "game exit code without a console" "$(head -n 1 game.code | tr -d '\r')" 1
echo "message box tests passed"
