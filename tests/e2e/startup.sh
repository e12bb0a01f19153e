#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# startup.sh - the way to the real game's first picture, one case a run:
#   first_frame  the first frame the window shows is the title: the back end
#                draws nothing of its own (no black frame, no repaint on the
#                window's first events) before the game's first present. Read
#                from the frames SDL's offscreen driver saves, one file each.
#   no_bus       with no session bus (no address, no bus socket) the game
#                starts and ends without libdbus starting dbus-launch to make
#                one, as strace sees every program it executes.
#   bus          with a session bus at its socket in the runtime folder (and
#                no address given), the game connects to it as before.
# Usage: startup.sh PATH/TO/Vantrel first_frame|no_bus|bus
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=faults/lib.sh
source "$here/faults/lib.sh"
# By its full path: the first case runs it from a folder of its own.
case "$1" in
  */*) game="$(realpath "$1")" ;;
  *) game="$(command -v "$1")" ;;
esac
case="${2:-}"

first_frame() {
  e2e_begin
  export SDL_VIDEODRIVER=offscreen SDL_VIDEO_OFFSCREEN_SAVE_FRAMES=1 SDL_AUDIODRIVER=dummy
  mkdir "$E2E_TMP/frames"
  (cd "$E2E_TMP/frames" && exec "$game" --sound=off --scaling=whole) >"$E2E_TMP/out" 2>"$E2E_TMP/out.err" &
  E2E_PID=$!
  # The title, then the repaint of the move to full screen.
  e2e_until 15 test -s "$E2E_TMP/frames/SDL_window1-00000002.bmp" || e2e_fail "fewer than two frames saved"
  sleep 0.5
  kill -TERM "$E2E_PID"
  e2e_wait_exit 5
  e2e_expect "exit code after SIGTERM" "$E2E_RC" 0
  local frames=("$E2E_TMP"/frames/SDL_window1-*.bmp)
  local first="${frames[0]}" last="${frames[-1]}"
  # The offscreen driver's screen is 1024 x 768: the picture at one times in its middle.
  convert "$last" -crop 640x480+192+144 +repage "$E2E_TMP/last.png"
  faults_title_shown "$E2E_TMP/last.png" || e2e_fail "the last frame is not the title"
  local differing
  differing="$(e2e_differ "$first" "$last")"
  [ "$differing" = "0" ] ||
    e2e_fail "the first of ${#frames[@]} frames is not the title: $differing pixels differ from the last" \
      "(colours in it: $(convert "$first" -format %k info:))"
  echo "ok: the first of ${#frames[@]} frames shown is the title"
}

no_bus() {
  e2e_need strace
  faults_begin 640x480
  unset DBUS_SESSION_BUS_ADDRESS
  [ ! -e "$XDG_RUNTIME_DIR/bus" ] || e2e_fail "a bus socket in $XDG_RUNTIME_DIR"
  e2e_run "$E2E_TMP/out" strace -f -qq -e trace=execve -e signal=none -o "$E2E_TMP/trace" "$game"
  WIN="$(e2e_wait_window Vantrel 15)" || e2e_fail "no window titled Vantrel"
  e2e_layout "$WIN"
  faults_wait_steady 15 faults_title_shown || e2e_fail "no title screen"
  xdotool key Escape
  e2e_until 3 sh -c "! kill -0 $E2E_PID" || xdotool key Escape
  e2e_wait_exit 20
  e2e_expect "exit code after Esc" "$E2E_RC" 0
  grep -q "execve(\"$game\"" "$E2E_TMP/trace" || e2e_fail "strace saw no execve of the game: $(head -c 300 "$E2E_TMP/trace")"
  if grep -q dbus-launch "$E2E_TMP/trace"; then
    e2e_fail "dbus-launch was executed: $(grep dbus-launch "$E2E_TMP/trace" | head -n 2)"
  fi
  [ ! -s "$E2E_TMP/out.err" ] || e2e_fail "printed on stderr: $(head -c 300 "$E2E_TMP/out.err")"
  echo "ok: no dbus-launch, nothing printed"
}

# The unique names on the bus: one for each connection.
bus_names() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames | grep -c '":'
}

bus() {
  e2e_need dbus-daemon dbus-send
  faults_begin 640x480
  local started
  started="$(dbus-daemon --session --address="unix:path=$XDG_RUNTIME_DIR/bus" --fork --print-pid=1)" ||
    e2e_fail "no dbus-daemon"
  E2E_BUS_PID="$started"
  unset DBUS_SESSION_BUS_ADDRESS
  e2e_until 5 test -S "$XDG_RUNTIME_DIR/bus" || e2e_fail "no bus socket"
  local before
  before="$(DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus" bus_names)"
  faults_start "$game"
  local during
  during="$(DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus" bus_names)"
  [ "$during" -gt "$before" ] || e2e_fail "the game did not connect to the bus ($before names before, $during with it)"
  kill -TERM "$E2E_PID"
  e2e_wait_exit 5
  e2e_expect "exit code after SIGTERM" "$E2E_RC" 0
  [ ! -s "$E2E_TMP/out.err" ] || e2e_fail "printed on stderr: $(head -c 300 "$E2E_TMP/out.err")"
  echo "ok: the game is on the session bus"
}

case "$case" in
  first_frame | no_bus | bus) "$case" ;;
  *) e2e_fail "unknown case '$case'" ;;
esac
echo "PASS"
