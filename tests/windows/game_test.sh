#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# game_test.sh PROGRAMS - the Windows game end to end under wine: Pomrell.exe
# starts the real Vantrel.exe, whose window fills the screen with the title
# screen letterboxed in it at a whole factor; a key starts the game, the
# pointer moves the aim markers through the letterbox, Alt+Enter switches to a window and back, a
# shot is heard, and Esc ends the game with exit code 0.
# PROGRAMS holds Pomrell.exe, Vantrel.exe and the helper exit_code_of.exe.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/lib.sh"
source "$here/wine_lib.sh"
programs="$(cd "$1" && pwd)"

# On a 1024 x 600 screen the largest whole factor is 1: the picture is 640 x 480
# at (192, 60), one screen pixel for each surface pixel, black bars all round.
screen_w=1024 screen_h=600 box_x=192 box_y=60 box_w=640 box_h=480

# The largest sample magnitude of a raw 16-bit recording.
peak() { od -An -v -td2 -w2 "$1" | awk '{v = $1 < 0 ? -$1 : $1; if (v > m) m = v} END {print m + 0}'; }

wine_begin "${screen_w}x${screen_h}"
# A sound server of the run's own with a null sink to record what is played.
e2e_start_pulse || e2e_fail "the sound server did not start"
pactl set-default-sink cap

# The screen point that shows surface pixel (X, Y): "SX SY".
at() { echo "$((box_x + ($1 * box_w + 639) / 640)) $((box_y + ($2 * box_h + 479) / 480))"; }
# The colour shown at surface pixel (X, Y) in screenshot FILE.
colour() {
  local x y
  read -r x y <<<"$(at "$2" "$3")"
  e2e_pixel "$1" "$x" "$y"
}
# Takes screenshot FILE; true when surface pixel (X, Y) shows COLOUR in it.
shows() { e2e_shot "$1" && [ "$(colour "$1" "$2" "$3")" = "$4" ]; }
# Takes screenshot FILE; true when both markers point at the aim box (X, Y):
# white inside the bottom wedge below column X + 19 and the right one beside row Y + 20.
markers_at() {
  e2e_shot "$1" && [ "$(colour "$1" $(($2 + 19)) 470)" = "$white" ] &&
    [ "$(colour "$1" 630 $(($3 + 20)))" = "$white" ]
}
blue="#0000AA" white="#FFFFFF" grey="#555555" black="#000000"

dir="$E2E_TMP/game"
mkdir -p "$dir"
cp "$programs/Pomrell.exe" "$programs/Vantrel.exe" "$programs/exit_code_of.exe" "$dir/"

(cd "$dir" && timeout 60 "${WINE[@]}" Pomrell.exe >"$dir/pomrell.out" 2>&1)
e2e_expect "launcher exit code" "$?" 0
win="$(e2e_wait_window Vantrel 30)" || e2e_fail "no window titled Vantrel"
e2e_expect "window fills the screen" "$(e2e_geometry "$win")" "0 0 $screen_w $screen_h"
(cd "$dir" && "${WINE[@]}" exit_code_of.exe Vantrel.exe >"$dir/exit_code" 2>/dev/null &)

# The title screen: blue, with the yellow title in it and black bars round it.
shot="$E2E_TMP/title.png"
e2e_until 20 shows "$shot" 5 470 "$blue" ||
  e2e_fail "the title screen did not appear"
e2e_expect "title: left bar" "$(e2e_pixel "$shot" 50 300)" "$black"
e2e_expect "title: right bar" "$(e2e_pixel "$shot" 1000 300)" "$black"
e2e_expect "title: top bar" "$(e2e_pixel "$shot" 500 30)" "$black"
read -r x y <<<"$(at 50 130)"
yellow="$(e2e_count_color "$shot" "$x" "$y" 700 250 FFFF55)"
[ "$yellow" -gt 1000 ] || e2e_fail "title: only $yellow yellow pixels of the title text"
echo "ok: title screen ($yellow yellow pixels)"

# Any key starts the game: the dark grey status bar and both markers appear,
# their tips under and beside the aim point (339, 259) of the aim box at (320, 240).
xdotool key space
shot="$E2E_TMP/play.png"
e2e_until 20 markers_at "$shot" 320 240 || e2e_fail "the game did not begin"
e2e_expect "play: status bar" "$(colour "$shot" 630 28)" "$grey"

# The pointer at surface pixel (200, 300) puts the aim box's corner there:
# the bottom marker's tip moves to column 219, the right marker's to row 320.
read -r x y <<<"$(at 200 300)"
xdotool mousemove "$x" "$y"
e2e_until 20 markers_at "$shot" 200 300 || e2e_fail "the markers did not follow the pointer"
e2e_expect "pointer: bottom marker left its place" "$(colour "$shot" 339 470)" "$blue"
e2e_expect "pointer: right marker left its place" "$(colour "$shot" 630 260)" "$blue"

# Alt+Enter puts the game in a window, at 640 x 480 on this small screen,
# and back to full screen.
xdotool key alt+Return
win="$(e2e_wait_window Vantrel 10)" || e2e_fail "no window after Alt+Enter"
e2e_wait_geometry "$win" 640 480 10 || e2e_fail "Alt+Enter: window is $(e2e_geometry "$win")"
echo "ok: Alt+Enter to a window"
xdotool key alt+Return
win="$(e2e_wait_window Vantrel 10)" || e2e_fail "no window after the second Alt+Enter"
e2e_wait_geometry "$win" "$screen_w" "$screen_h" 10 || e2e_fail "Alt+Enter: window is $(e2e_geometry "$win")"
echo "ok: Alt+Enter back to full screen"

# A shot is heard: the first beam step sounds its tone for 250 ms. The click
# waits until the recording has begun.
rec="$E2E_TMP/shot.raw"
parec -d cap.monitor --format=s16le --rate=48000 --channels=2 >"$rec" &
rec_pid=$!
trap 'e2e_stop_pids "$rec_pid"; wine_cleanup' EXIT
e2e_wait_file "$rec" 10 || e2e_fail "shot: parec records nothing"
xdotool click 1
heard() { [ "$(peak "$rec")" -gt 1000 ]; }
e2e_until 10 heard || e2e_fail "shot: no sound recorded (peak $(peak "$rec"))"
e2e_stop_pids "$rec_pid"
echo "ok: shot heard (peak $(peak "$rec"))"

# Esc ends the game: the window goes and the exit code is 0.
wine_esc_ends_game "$dir/exit_code"
echo "game tests passed"
