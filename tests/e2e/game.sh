#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# game.sh - the real game binary on a real X server: it opens full screen on
# its title picture; Esc, closing the window or a signal (SIGINT, SIGTERM,
# SIGHUP) ends it with exit code 0 and no output; its window's class is the
# desktop entry's id; and with no display it
# stops with the graphics layer's line after one line on standard error that
# names the display it could not open, or the video driver SDL_VIDEODRIVER
# asks for when SDL has no such driver.
# Usage: game.sh PATH/TO/Vantrel
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/faults/lib.sh"
game="$1"
e2e_begin
out="$E2E_TMP/out"

# The title picture: the blue field with yellow, light red and grey text.
expect_title() {
  local shot="$1" x="$2" y="$3" w="$4" h="$5" k="$6"
  local blue yellow red grey area=$((w * h))
  blue="$(e2e_count_color "$shot" "$x" "$y" "$w" "$h" 0000AA)"
  yellow="$(e2e_count_color "$shot" "$x" "$y" "$w" "$h" FFFF55)"
  red="$(e2e_count_color "$shot" "$x" "$y" "$w" "$h" FF5555)"
  grey="$(e2e_count_color "$shot" "$x" "$y" "$w" "$h" AAAAAA)"
  echo "title colours: blue $blue, yellow $yellow, light red $red, grey $grey of $area"
  [ "$((blue * 10))" -ge "$((area * 8))" ] || e2e_fail "the field is not blue"
  [ "$yellow" -ge "$((200 * k * k))" ] || e2e_fail "no yellow text"
  [ "$red" -ge "$((100 * k * k))" ] || e2e_fail "no light red text"
  [ "$grey" -ge "$((100 * k * k))" ] || e2e_fail "no grey text"
  [ "$((blue + yellow + red + grey))" -eq "$area" ] || e2e_fail "colours besides the title's"
  echo "ok: title picture"
}

# Starts the game and waits for its full-screen window and the whole title.
start_game() {
  faults_start "$game"
  echo "ok: full-screen window ${1}x${2}"
}

# Waits for the game to end; a key can be needed to leave the title first.
expect_end() {
  local how="$1"
  # Generous: the suite runs end-to-end cases side by side on a busy machine.
  e2e_wait_exit 20
  e2e_expect "exit code after $how" "$E2E_RC" 0
  e2e_expect "output after $how" "$(cat "$out")" ""
}

echo "== 640x480: title, then Esc"
e2e_start_x 640x480
start_game 640 480
# The window's class is the desktop entry's id (its StartupWMClass), so that
# the desktop shows the entry's name and icon for it.
e2e_expect "window class" "$(xprop -id "$WIN" WM_CLASS)" \
  'WM_CLASS(STRING) = "io.github.vantrel.vantrel", "io.github.vantrel.vantrel"'
e2e_shot "$E2E_TMP/title.png"
expect_title "$E2E_TMP/title.png" 0 0 640 480 1
xdotool key Escape
# Esc leaves the title like any key; if the play loop did not take that same
# press as its Esc, a second one ends the game.
e2e_until 3 sh -c "! kill -0 $E2E_PID" || xdotool key Escape
expect_end Esc

# At rest on the title the game waits for input alone; each signal ends that wait.
for sig in INT TERM HUP; do
  echo "== 640x480: SIG$sig at the title"
  start_game 640 480
  kill "-$sig" "$E2E_PID"
  expect_end "SIG$sig"
done
e2e_stop_x

echo "== 1920x1080: title at twice the size, letterboxed, then the window is closed"
e2e_start_x 1920x1080
start_game 1920 1080
e2e_shot "$E2E_TMP/title2.png"
expect_title "$E2E_TMP/title2.png" 320 60 1280 960 2
e2e_expect "left letterbox black" "$(e2e_count_color "$E2E_TMP/title2.png" 0 0 320 1080 000000)" $((320 * 1080))
e2e_expect "top letterbox black" "$(e2e_count_color "$E2E_TMP/title2.png" 320 0 1280 60 000000)" $((1280 * 60))
xdotool key alt+F4
expect_end "closing the window"
e2e_stop_x

# A display number with no server behind it: no socket and no lock file.
absent=990
while [ -e "/tmp/.X11-unix/X$absent" ] || [ -e "/tmp/.X$absent-lock" ]; do absent=$((absent + 1)); done
# An empty runtime folder of the run's own: no Wayland compositor in it.
mkdir -m 0700 "$E2E_TMP/run"
while IFS='|' read -r what display wayland driver line; do
  echo "== no display: $what"
  args=(-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$E2E_TMP/run")
  [ -z "$display" ] || args+=(DISPLAY="${display/ABSENT/$absent}")
  [ -z "$wayland" ] || args+=(WAYLAND_DISPLAY="$wayland")
  [ -z "$driver" ] || args+=(SDL_VIDEODRIVER="$driver")
  timeout 10 env "${args[@]}" "$game" >"$out" 2>"$out.err"
  E2E_RC=$?
  e2e_expect "exit code, $what" "$E2E_RC" 1
  e2e_expect "output, $what" "$(od -c "$out")" \
    "$(printf 'BGI Error: Graphics not initialized (use InitGraph)\n' | od -c)"
  e2e_expect "standard error, $what" "$(cat "$out.err")" "vantrel: ${line/ABSENT/$absent}"
done <<'CASES'
none set||||no display: neither DISPLAY nor WAYLAND_DISPLAY is set
nothing at DISPLAY|:ABSENT|||cannot open display ':ABSENT' (DISPLAY)
nothing at either|:ABSENT|vantrel-absent-0||cannot open display ':ABSENT' (DISPLAY) or 'vantrel-absent-0' (WAYLAND_DISPLAY)
a video driver SDL does not have|:ABSENT||garbage|no video driver 'garbage' (SDL_VIDEODRIVER)
a list of drivers SDL does not have|||garbage,junk|no video driver 'garbage,junk' (SDL_VIDEODRIVER)
x11 asked for, nothing at DISPLAY|:ABSENT||x11|cannot open display ':ABSENT' (DISPLAY) with video driver 'x11' (SDL_VIDEODRIVER)
CASES
echo "== all passed"
