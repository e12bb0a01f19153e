#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# scaling_test.sh PROGRAMS - the Windows game's picture full screen under wine:
# on 1920 x 1080 the golden title at two times, pixel for pixel, in black; on
# 1366 x 768 scaled sharp to 1024 x 768 (the golden title enlarged twice and
# filtered down linearly, to within ImageMagick's rounding), the markers
# following the pointer through it, and Print Screen saving the exact
# 640 x 480 picture.
# PROGRAMS holds Vantrel.exe and the helper exit_code_of.exe.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/lib.sh"
source "$here/../e2e/faults/lib.sh"
source "$here/../e2e/scaling_lib.sh"
source "$here/wine_lib.sh"
programs="$(cd "$1" && pwd)"
golden="$here/../golden/screens/title.png"

# The prefix's known folders may lead into HOME: a home of the run's own keeps
# the shots out of the user's.
home="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-home.XXXXXX")"
export HOME="$home"
wine_begin 1920x1080
trap 'wine_cleanup; rm -rf "$home"' EXIT
dir="$E2E_TMP/game"
mkdir -p "$dir"
cp "$programs/Vantrel.exe" "$programs/exit_code_of.exe" "$dir/"

shots() { wine_shots; }
newest_shot() { wine_shots -printf '%T@ %p\n' | sort -n | tail -n 1 | cut -d' ' -f2-; }
# Starts the game; waits for its full-screen window.
start_game() {
  (cd "$dir" && "${WINE[@]}" Vantrel.exe >"$dir/out" 2>&1 &)
  e2e_wait_window Vantrel 30 >/dev/null || e2e_fail "no window titled Vantrel"
  (cd "$dir" && "${WINE[@]}" exit_code_of.exe Vantrel.exe >"$dir/exit_code" 2>/dev/null &)
}

echo "== 1920 x 1080: whole, two times at (320, 60)"
start_game
convert "$golden" -sample 200% "$E2E_TMP/title-2x.png"
e2e_until 30 screen_shows "$E2E_TMP/title-2x.png" 320 60 1280 960 || e2e_fail "the title is not at two times in black"
e2e_expect "pixels differing from the title at two times" \
  "$(convert "$E2E_TMP/screen.png" -crop 1280x960+320+60 +repage miff:- | e2e_differ "$E2E_TMP/title-2x.png" -)" 0
echo "ok: the title at two times, pixel for pixel"
wine_esc_ends_game "$dir/exit_code"

echo "== 1366 x 768: sharp, 1024 x 768 at (171, 0)"
wineserver -k >/dev/null 2>&1
e2e_stop_x
e2e_start_x 1366x768
start_game
sharp_ref "$golden" 1024 768 "$E2E_TMP/title-1024.png"
e2e_until 30 screen_shows "$E2E_TMP/title-1024.png" 171 0 1024 768 ||
  e2e_fail "the title is not the sharp 1024 x 768 picture in black"
echo "ok: the title fills 1024 x 768, centred in black"
xdotool key Print
saved_as_golden() { [ -n "$(shots)" ] && e2e_same "$golden" "$(shots | head -n 1)"; }
e2e_until 10 saved_as_golden || e2e_fail "Print Screen did not save the golden title: $(shots)"
echo "ok: Print Screen saved the exact 640 x 480 title"

xdotool key space
more_shots_than() { [ "$(shots | wc -l)" -gt "$1" ]; }
# The markers' tips in a new Print Screen picture read "BX RY".
shot_tips_are() {
  local before
  before="$(shots | wc -l)"
  xdotool key Print
  e2e_until 10 more_shots_than "$before" || return 1
  sleep 0.2 # written whole by the saving thread
  [ "$(identify -format '%wx%h' "$(newest_shot)")" = 640x480 ] && faults_tips_are "$(newest_shot)" "$1"
}
for aim in "200 300" "301 201"; do
  read -r x y <<<"$aim"
  # shellcheck disable=SC2046
  xdotool mousemove $(centre_of "$x" "$y" 171 0 1024 768)
  e2e_until 20 shot_tips_are "$((x + 19)) $((y + 20))" ||
    e2e_fail "markers not at the pointer's ($x, $y): $(faults_tips "$(newest_shot)")"
  echo "ok: the markers follow the pointer to ($x, $y)"
done
wine_esc_ends_game "$dir/exit_code"
echo "PASS"
