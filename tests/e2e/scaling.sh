#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# scaling.sh - the real game full screen on a 1366 x 768 screen, where one
# times fills too little of the height: the title fills 1024 x 768, centred
# in black, as the golden title enlarged twice and filtered down linearly
# (ImageMagick's own sampling, to within its rounding); the markers follow
# the pointer through the fractional blocks; Print Screen saves the exact
# 640 x 480 picture; a window resized to 1000 x 700 follows the same rule.
# Then --scaling=whole shows today's 640 x 480 at one times.
# Usage: scaling.sh PATH/TO/Vantrel
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
# shellcheck source=faults/lib.sh
source "$here/faults/lib.sh"
# shellcheck source=scaling_lib.sh
source "$here/scaling_lib.sh"
game="$1"
golden="$here/../golden/screens/title.png"
[ -s "$golden" ] || e2e_fail "no golden file $golden"
faults_begin 1366x768

# A home of its own, whose pictures folder the shots go to.
home="$E2E_TMP/home"
folder="$home/Pictures/Vantrel"
# The screenshot saved last.
newest_png() { find "$folder" -maxdepth 1 -name '*.png' -printf '%T@ %p\n' | sort -n | tail -n 1 | cut -d ' ' -f 2-; }
mkdir -p "$home/.config"
# shellcheck disable=SC2016  # $HOME is the file's own notation, not the shell's
printf 'XDG_PICTURES_DIR="$HOME/Pictures"\n' >"$home/.config/user-dirs.dirs"
unset XDG_CONFIG_HOME

shots() { find "$folder" -maxdepth 1 -name '*.png' 2>/dev/null | sort; }
# shot_tips_are "BX RY": Print Screen, then the markers' tips in the saved
# picture (exactly 640 x 480) read so.
shot_count=0
shot_tips_are() {
  local file
  xdotool key Print
  shot_count=$((shot_count + 1))
  e2e_until 10 sh -c "[ \$(find '$folder' -maxdepth 1 -name '*.png' | wc -l) -ge $shot_count ]" ||
    e2e_fail "Print Screen saved no picture"
  file="$(newest_png)"
  sleep 0.2 # written whole by the saving thread
  e2e_expect "size of $(basename "$file")" "$(identify -format '%wx%h' "$file")" 640x480
  faults_tips_are "$file" "$1"
}

echo "== full screen, auto: sharp, 1024 x 768 at (171, 0)"
HOME="$home" e2e_run "$E2E_TMP/out" "$game"
WIN="$(e2e_wait_window Vantrel 15)" || e2e_fail "no window titled Vantrel"
e2e_wait_at "$WIN" "0 0 1366 768" 10 || e2e_fail "not full screen: $(e2e_geometry "$WIN")"
sharp_ref "$golden" 1024 768 "$E2E_TMP/title-1024.png"
e2e_until 15 screen_shows "$E2E_TMP/title-1024.png" 171 0 1024 768 ||
  e2e_fail "the title is not the sharp 1024 x 768 picture in black"
echo "ok: the title fills 1024 x 768, centred in black"

xdotool key Print
saved_golden() { [ -n "$(shots)" ] && e2e_same "$golden" "$(shots | head -n 1)"; }
e2e_until 10 saved_golden ||
  e2e_fail "Print Screen did not save the golden title: $(shots)"
shot_count=1
echo "ok: Print Screen saved the exact 640 x 480 title"

xdotool key a
for aim in "100 100" "301 201" "421 333"; do
  read -r x y <<<"$aim"
  # shellcheck disable=SC2046
  xdotool mousemove $(centre_of "$x" "$y" 171 0 1024 768)
  e2e_until 10 shot_tips_are "$((x + 19)) $((y + 20))" ||
    e2e_fail "markers not at the pointer's ($x, $y): $(faults_tips "$(newest_png)")"
  echo "ok: the markers follow the pointer to ($x, $y)"
done

echo "== a window resized to 1000 x 700: sharp, 933 x 700 at (33, 0) of it"
xdotool key alt+Return
e2e_until 10 sh -c "[ \"\$(xwininfo -id $WIN | awk '/^ *Width:/ {print \$NF}')\" != 1366 ]" ||
  e2e_fail "Alt+Enter did not leave full screen"
xdotool windowsize "$WIN" 1000 700
e2e_wait_geometry "$WIN" 1000 700 10 || e2e_fail "window not resized: $(e2e_geometry "$WIN")"
read -r wx wy _ _ <<<"$(e2e_geometry "$WIN")"
# shellcheck disable=SC2046
xdotool mousemove $(centre_of 200 150 $((wx + 33)) "$wy" 933 700)
e2e_until 10 shot_tips_are "219 170" || e2e_fail "markers do not follow the pointer in the window"
# The window shows the picture Print Screen just saved, scaled sharp.
sharp_ref "$(newest_png)" 933 700 "$E2E_TMP/play-933.png"
window_shows() {
  import -window root "$E2E_TMP/screen.png" 2>/dev/null &&
    box_shows "$1" "$E2E_TMP/screen.png" "$wx" "$wy" 1000 700 33 0 933 700
}
e2e_until 10 window_shows "$E2E_TMP/play-933.png" || e2e_fail "the window does not show the sharp 933 x 700 picture"
echo "ok: the resized window shows the play screen sharp at 933 x 700, in black"
xdotool key Escape
faults_expect_end Esc

echo "== --scaling=whole: 640 x 480 at one times, as before"
rm -f "$folder"/*.png
shot_count=0
HOME="$home" e2e_run "$E2E_TMP/out" "$game" --scaling=whole
WIN="$(e2e_wait_window Vantrel 15)" || e2e_fail "no window titled Vantrel"
e2e_wait_at "$WIN" "0 0 1366 768" 10 || e2e_fail "not full screen: $(e2e_geometry "$WIN")"
e2e_until 15 screen_shows "$golden" 363 144 640 480 || e2e_fail "the title is not the 640 x 480 golden title at (363, 144)"
e2e_layout "$WIN"
e2e_expect "whole factor and place" "$E2E_SCALE $E2E_OX $E2E_OY" "1 363 144"
e2e_expect "pixels of the title differing from the golden one" \
  "$(convert "$E2E_TMP/screen.png" -crop 640x480+363+144 +repage miff:- | e2e_differ "$golden" -)" 0
echo "ok: the title at 640 x 480, pixel for pixel"
xdotool key a
faults_wait_steady 15 faults_play_shown || e2e_fail "no play screen after a key"
e2e_point 300 200
faults_wait_tips "319 220" 10 || e2e_fail "markers do not follow the pointer"
e2e_until 10 shot_tips_are "319 220" || e2e_fail "Print Screen's picture does not show the markers at the pointer"
echo "ok: the markers follow the pointer at one times"
xdotool key Escape
faults_expect_end Esc
echo "PASS"
