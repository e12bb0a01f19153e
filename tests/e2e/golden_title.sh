#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# golden_title.sh - the real game's title, full screen under Xvfb at 640 x 480,
# equals the golden title picture pixel for pixel; Esc then ends the game with
# exit code 0. An installed game is checked the same way (/usr/games/vantrel).
# Usage: golden_title.sh PATH/TO/Vantrel [OUT_DIR]
# On a difference the screenshot and a difference picture go to OUT_DIR
# (default: the current folder) as title.e2e.png and title.e2e.diff.png.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
game="$1"
out_dir="${2:-.}"
golden="$here/../golden/screens/title.png"

for tool in Xvfb openbox xdotool xwininfo xdpyinfo xprop import compare convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -s "$golden" ] || e2e_fail "no golden file $golden"

e2e_begin
e2e_start_x 640x480
export SDL_AUDIODRIVER=dummy # sound is not under test here

e2e_run "$E2E_TMP/out" "$game"
win="$(e2e_wait_window Vantrel 10)" || e2e_fail "no Vantrel window"
e2e_wait_at "$win" "0 0 640 480" 10 || e2e_fail "not full screen: $(e2e_geometry "$win")"

# The title is drawn whole before it is first shown. It is up once a
# screenshot has its last text (the grey controls line) and the next one is
# the same picture, so that no repaint for the move to full screen is under way.
shot="$E2E_TMP/shot.png"
prev="$E2E_TMP/prev.png"
title_up() {
  [ -s "$shot" ] && mv "$shot" "$prev"
  import -window root "$shot" 2>/dev/null || return 1
  [ "$(e2e_count_color "$shot" 0 440 640 40 AAAAAA)" -gt 0 ] || return 1
  [ -s "$prev" ] && e2e_same "$prev" "$shot"
}
e2e_until 15 title_up || e2e_fail "no steady title picture on the screen"

differing="$(e2e_differ "$golden" "$shot" "$E2E_TMP/diff.png")"
if [ "$differing" != "0" ]; then
  mkdir -p "$out_dir"
  cp "$shot" "$out_dir/title.e2e.png"
  cp "$E2E_TMP/diff.png" "$out_dir/title.e2e.diff.png"
  read -r x y <<<"$(convert "$golden" "$shot" -compose difference -composite -depth 8 txt:- |
    awk -F'[,: ]+' 'NR > 1 && $0 !~ /#000000/ { print $1, $2; exit }')"
  e2e_fail "title: $differing pixels differ from $golden;" \
    "first at ($x, $y): expected $(e2e_pixel "$golden" "$x" "$y"), got $(e2e_pixel "$shot" "$x" "$y");" \
    "screenshot $out_dir/title.e2e.png, differences $out_dir/title.e2e.diff.png"
fi
echo "ok: the title on the screen equals $golden"

xdotool key Escape
# Esc leaves the title like any key; if the play loop did not take that same
# press as its Esc, a second one ends the game.
e2e_until 3 sh -c "! kill -0 $E2E_PID" || xdotool key Escape
e2e_wait_exit 20
e2e_expect "exit code after Esc" "$E2E_RC" 0
echo "PASS"
