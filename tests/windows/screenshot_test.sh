#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# screenshot_test.sh PROGRAMS - Print Screen in the Windows game under wine: a
# PNG file of the title, equal to the golden title pixel for pixel, appears in
# the Vantrel folder of the Pictures known folder; the title stays up; F12
# saves a second one; a key still starts the game, and Esc ends it with exit
# code 0.
# PROGRAMS holds Vantrel.exe and the helper exit_code_of.exe.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../e2e/lib.sh"
source "$here/wine_lib.sh"
programs="$(cd "$1" && pwd)"
golden="$here/../golden/screens/title.png"

# The prefix's known folders may lead into HOME: a home of the run's own keeps
# the shot out of the user's.
home="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-home.XXXXXX")"
export HOME="$home"
wine_begin 640x480
trap 'wine_cleanup; rm -rf "$home"' EXIT

dir="$E2E_TMP/game"
mkdir -p "$dir"
cp "$programs/Vantrel.exe" "$programs/exit_code_of.exe" "$dir/"
(cd "$dir" && "${WINE[@]}" Vantrel.exe >"$dir/out" 2>&1 &)
e2e_wait_window Vantrel 30 >/dev/null || e2e_fail "no window titled Vantrel"
(cd "$dir" && "${WINE[@]}" exit_code_of.exe Vantrel.exe >"$dir/exit_code" 2>/dev/null &)

title_up() { e2e_shot "$1" && [ "$(e2e_count_color "$1" 0 440 640 40 AAAAAA)" -gt 100 ]; }
e2e_until 20 title_up "$E2E_TMP/title.png" || e2e_fail "the title screen did not appear"

shots() { wine_shots; }
saved_as_golden() {
  local file
  file="$(shots | head -n 1)"
  [ -n "$file" ] && e2e_same "$golden" "$file"
}
xdotool key Print
e2e_until 10 saved_as_golden || e2e_fail "no screenshot equal to $golden in the Pictures folder: $(shots)"
file="$(shots)"
case "$file" in */Vantrel/vantrel-*.png) ;; *) e2e_fail "screenshot saved as $file" ;; esac
echo "ok: $file equals $golden"

sleep 1
title_up "$E2E_TMP/after.png" || e2e_fail "Print Screen left the title"
echo "ok: the title is still shown"
e2e_expect "files after one Print Screen" "$(shots | wc -l)" 1
# F12 saves the same picture, in a file of its own.
two_saved() {
  local files file
  mapfile -t files < <(shots)
  [ "${#files[@]}" = 2 ] || return 1
  for file in "${files[@]}"; do e2e_same "$golden" "$file" || return 1; done
}
xdotool key F12
e2e_until 10 two_saved || e2e_fail "no second screenshot equal to $golden after F12: $(shots)"
echo "ok: F12 saved the title too"
title_up "$E2E_TMP/after_f12.png" || e2e_fail "F12 left the title"
xdotool key space
play_up() { e2e_shot "$1" && [ "$(e2e_pixel "$1" 630 28)" = "#555555" ]; }
e2e_until 20 play_up "$E2E_TMP/play.png" || e2e_fail "a key did not start the game"
echo "ok: a key still starts the game"
wine_esc_ends_game "$dir/exit_code"
echo "PASS"
