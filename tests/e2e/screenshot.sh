#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# screenshot.sh - Print Screen on the real game's title: a PNG file appears in
# the XDG pictures folder that the user-dirs file names, equal to the golden
# title pixel for pixel; the title stays up, keys still work, and nothing is
# printed.
# Usage: screenshot.sh PATH/TO/Vantrel
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=faults/lib.sh
source "$here/faults/lib.sh"
game="$1"
golden="$here/../golden/screens/title.png"
[ -s "$golden" ] || e2e_fail "no golden file $golden"
faults_begin 640x480

# A home of its own, whose user-dirs file names a pictures folder with a blank.
home="$E2E_TMP/home"
folder="$home/My Shots/Vantrel"
mkdir -p "$home/.config"
# shellcheck disable=SC2016  # $HOME is the file's own notation, not the shell's
printf '# written by a test\nXDG_PICTURES_DIR="$HOME/My Shots"\n' >"$home/.config/user-dirs.dirs"
unset XDG_CONFIG_HOME
HOME="$home" faults_start "$game"

shots() { find "$folder" -maxdepth 1 -name '*.png' 2>/dev/null | sort; }
# The file is written by a thread of its own: wait until it is there whole.
saved_as_golden() {
  local file
  file="$(shots | head -n 1)"
  [ -n "$file" ] && e2e_same "$golden" "$file"
}

xdotool key Print
if ! e2e_until 10 saved_as_golden; then
  [ -n "$(shots)" ] || e2e_fail "no screenshot in $folder ($(cat "$E2E_TMP/out.err"))"
  file="$(shots | head -n 1)"
  e2e_fail "$file: $(e2e_differ "$golden" "$file") pixels differ from $golden"
fi
file="$(shots)"
echo "ok: $file equals $golden"
[[ "$(basename "$file")" =~ ^vantrel-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.png$ ]] ||
  e2e_fail "unexpected name $(basename "$file")"
echo "ok: named by the time"

faults_holds 2 faults_title_shown || e2e_fail "Print Screen left the title"
echo "ok: the title is still shown"
e2e_expect "files after one Print Screen" "$(shots | wc -l)" 1
xdotool key a
faults_wait_steady 15 faults_play_shown || e2e_fail "no play screen after a key"
echo "ok: a key still leaves the title"
xdotool key Escape
faults_expect_end Esc
echo "PASS"
