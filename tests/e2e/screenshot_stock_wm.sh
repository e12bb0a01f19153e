#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# screenshot_stock_wm.sh - the screenshot keys under openbox as Debian ships
# it, whose configuration binds Print to its own screenshot tool (scrot): the
# desktop takes Print Screen and the game sees none of it, while F12 saves
# the title, equal to the golden title pixel for pixel, into the XDG pictures
# folder; the title stays up and Esc still ends the game.
# Usage: screenshot_stock_wm.sh PATH/TO/Vantrel
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=faults/lib.sh
source "$here/faults/lib.sh"
game="$1"
golden="$here/../golden/screens/title.png"
[ -s "$golden" ] || e2e_fail "no golden file $golden"
grep -q '<keybind key="Print">' /etc/xdg/openbox/rc.xml || e2e_fail "openbox's configuration binds no Print"
E2E_WM_STOCK=1 faults_begin 640x480

home="$E2E_TMP/home"
folder="$home/Pictures/Vantrel"
mkdir -p "$home"
unset XDG_CONFIG_HOME
HOME="$home" faults_start "$game"

shots() { find "$folder" -maxdepth 1 -name '*.png' 2>/dev/null | sort; }
desktop_shots() { find "$E2E_TMP/wm" -maxdepth 1 -name '*.png' 2>/dev/null; }
desktop_took_print() { [ -n "$(desktop_shots)" ]; }
saved_as_golden() {
  local file
  file="$(shots | head -n 1)"
  [ -n "$file" ] && e2e_same "$golden" "$file"
}

xdotool key Print
if command -v scrot >/dev/null; then
  e2e_until 10 desktop_took_print ||
    e2e_fail "openbox's scrot saved nothing for Print ($(cat "$E2E_TMP/openbox.log"))"
  echo "ok: the desktop took Print: $(basename "$(desktop_shots)")"
fi
xdotool key F12
if ! e2e_until 10 saved_as_golden; then
  [ -n "$(shots)" ] || e2e_fail "no screenshot in $folder after F12 ($(cat "$E2E_TMP/out.err"))"
  e2e_fail "$(shots | head -n 1): $(e2e_differ "$golden" "$(shots | head -n 1)") pixels differ"
fi
echo "ok: F12 saved $(shots) equal to $golden"
faults_holds 2 faults_title_shown || e2e_fail "Print Screen or F12 left the title"
echo "ok: the title is still shown"
e2e_expect "the game's files after Print and F12" "$(shots | wc -l)" 1
xdotool key Escape
e2e_until 3 sh -c "! kill -0 $E2E_PID" || xdotool key Escape
faults_expect_end Esc
echo "PASS"
