#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# sdl_probe.sh - the SDL back end on a real X server: the picture's scale and
# letterbox pixel for pixel, the pointer read back through them, buttons,
# keys, Alt+Enter, resizing, and the ways the program ends.
# Usage: sdl_probe.sh PATH/TO/sdl_probe
set -uo pipefail
source "$(dirname "$0")/lib.sh"
probe="$1"
e2e_begin
out="$E2E_TMP/out"
frame="$E2E_TMP/frame.ppm"

# Screen pixel for surface pixel (x, y) at factor k and offset (ox, oy); `edge`
# picks the first (0) or last (1) screen pixel of the k x k block.
screen_of() {
  local x="$1" y="$2" k="$3" ox="$4" oy="$5" edge="$6"
  echo "$((ox + x * k + edge * (k - 1))) $((oy + y * k + edge * (k - 1)))"
}

# How many pixels of screenshot SHOT differ from the surface scaled by k,
# centred in black in w x h.
picture_diff() {
  local shot="$1" k="$2" w="$3" h="$4" expected="$E2E_TMP/expected-$2-$3x$4.png"
  [ -f "$expected" ] || convert "$frame" -sample "$((k * 100))%" -background black -gravity center \
    -extent "${w}x${h}" "$expected"
  e2e_differ "$shot" "$expected"
}

# Takes screenshot SHOT of the screen, or of box CROP ("WxH+X+Y") of it; true
# when it shows the picture of picture_diff exactly.
shows_picture() {
  local shot="$1" k="$2" w="$3" h="$4" crop="${5:-}"
  import -window root "$shot" 2>/dev/null || return 1
  [ -z "$crop" ] || convert "$shot" -crop "$crop" +repage "$shot"
  [ "$(picture_diff "$shot" "$k" "$w" "$h")" = 0 ]
}

# Waits until the screen shows the picture (as shows_picture), then checks it.
expect_picture() {
  local name="$1" shot="$2" k="$3" w="$4" h="$5" crop="${6:-}"
  e2e_until 5 shows_picture "$shot" "$k" "$w" "$h" "$crop"
  e2e_expect "$name: pixels differing from the scaled surface" "$(picture_diff "$shot" "$k" "$w" "$h")" 0
}

# Moves the pointer to each screen pixel and checks the surface pixel read.
expect_pointer() {
  local name="$1"
  shift
  local p sx sy want
  local try
  for p in "$@"; do
    read -r sx sy want <<<"${p/:/ }"
    # The program's warp of the pointer may not have reached the X server
    # yet, which then still has the pointer where the last move left it: a
    # move to that same spot makes no motion, so a try that is not read goes
    # by a pixel beside it first.
    for try in 1 2 3; do
      [ "$try" = 1 ] || xdotool mousemove "$((sx + 1))" "$((sy + 1))"
      xdotool mousemove "$sx" "$sy"
      e2e_wait_last "$out.err" mouse "mouse $want" 2 && break
      [ "$try" = 3 ] &&
        e2e_fail "$name: pointer at screen ($sx, $sy): got '$(grep ^mouse "$out.err" | tail -n 1)', want 'mouse $want'"
    done
  done
  echo "ok: $name: $# pointer positions"
}

# Key lines reported since line $1 of the report.
keys_since() {
  tail -n "+$(($1 + 1))" "$out.err" | grep '^key' | cut -d' ' -f2 | tr '\n' ' '
}

start_probe() {
  local t0
  t0="$(date +%s%6N)"
  e2e_run "$out" "$probe" "${probe_args[@]}" show "$frame"
  win="$(e2e_wait_window Vantrel 10)" || e2e_fail "no window titled Vantrel"
  e2e_wait_line "$out.err" "mouse 320 240 0" 10 || e2e_fail "no mouse reading after the reset"
  local shown
  shown="$(awk '/^shown/ {print $2}' "$out.err")"
  echo "figure: first frame shown $(((shown - t0) / 1000)) ms after start"
}

# run SCREEN FACTOR WINDOWED_W WINDOWED_H ENDING [PROBE_OPTION...]
run() {
  local size="$1" k="$2" ww="$3" wh="$4" ending="$5"
  probe_args=("${@:6}")
  local w="${size%x*}" h="${size#*x}"
  local ox=$(((w - 640 * k) / 2)) oy=$(((h - 480 * k) / 2))
  echo "== screen $size: factor $k, picture at ($ox, $oy)"
  e2e_start_x "$size"
  start_probe

  e2e_wait_at "$win" "0 0 $w $h" 5 || e2e_fail "not full screen: $(e2e_geometry "$win")"
  echo "ok: full screen"
  expect_picture "full screen" "$E2E_TMP/full.png" "$k" "$w" "$h"

  # The reset put the host pointer in the middle of the block showing (320, 240).
  local cx=$((ox + 320 * k + (k - 1) / 2)) cy=$((oy + 240 * k + (k - 1) / 2))
  e2e_expect "pointer after the reset" "$(xdotool getmouselocation | cut -d' ' -f1-2)" "x:$cx y:$cy"

  expect_pointer "full screen" \
    "$(screen_of 0 0 "$k" "$ox" "$oy" 0):0 0 0" \
    "$(screen_of 639 479 "$k" "$ox" "$oy" 1):639 479 0" \
    "$(screen_of 1 2 "$k" "$ox" "$oy" 1):1 2 0" \
    "$(screen_of 638 477 "$k" "$ox" "$oy" 0):638 477 0" \
    "$(screen_of 319 240 "$k" "$ox" "$oy" 1):319 240 0" \
    "$(screen_of 320 239 "$k" "$ox" "$oy" 0):320 239 0" \
    "0 0:0 0 0" \
    "$((w - 1)) $((h - 1)):639 479 0" \
    "$((w - 1)) 0:639 0 0" \
    "0 $((h - 1)):0 479 0"

  # shellcheck disable=SC2046
  xdotool mousemove $(screen_of 100 200 "$k" "$ox" "$oy" 0)
  e2e_wait_last "$out.err" mouse "mouse 100 200 0" || e2e_fail "pointer at (100, 200)"
  local b
  for b in "1:1" "3:2" "2:4"; do
    xdotool mousedown "${b%:*}"
    e2e_wait_last "$out.err" mouse "mouse 100 200 ${b#*:}" || e2e_fail "button ${b%:*} down"
    xdotool mouseup "${b%:*}"
    e2e_wait_last "$out.err" mouse "mouse 100 200 0" || e2e_fail "button ${b%:*} up"
  done
  xdotool mousedown 1 mousedown 3
  e2e_wait_last "$out.err" mouse "mouse 100 200 3" || e2e_fail "left and right held"
  xdotool mouseup 1 mouseup 3
  e2e_wait_last "$out.err" mouse "mouse 100 200 0" || e2e_fail "left and right released"
  echo "ok: buttons 1, 2, 4 and 3"

  local mark
  mark="$(wc -l <"$out.err")"
  xdotool key a Up KP_Enter Escape
  e2e_until 5 sh -c "[ \$(tail -n +$((mark + 1)) '$out.err' | grep -c '^key') -ge 8 ]"
  e2e_expect "keys at port 60h" "$(keys_since "$mark")" "1E 9E 48 C8 1C 9C 01 81 "

  # Alt+Enter: a window of its own size, and the Enter never reaches the game.
  mark="$(wc -l <"$out.err")"
  xdotool key alt+Return
  e2e_until 5 sh -c "xwininfo -id $win | grep -q 'Absolute upper-left Y: *[1-9]'" ||
    e2e_fail "still full screen: $(e2e_geometry "$win")"
  e2e_wait_geometry "$win" "$ww" "$wh" 5 || e2e_fail "windowed: $(e2e_geometry "$win")"
  e2e_until 5 sh -c "[ \$(tail -n +$((mark + 1)) '$out.err' | grep -c '^key') -ge 2 ]"
  e2e_expect "Alt+Enter keys" "$(keys_since "$mark")" "38 B8 "
  local gx gy gw gh
  read -r gx gy gw gh <<<"$(e2e_geometry "$win")"
  [ "$gy" -gt 0 ] || e2e_fail "the window has no title bar: $gx $gy $gw $gh"
  echo "ok: windowed ${gw}x${gh} at ($gx, $gy)"

  # Resized by the window manager, the picture keeps its shape and exactness
  # (on screens with room for the larger window).
  if [ "$w" -ge 800 ]; then
    xdotool windowsize "$win" 700 600
    e2e_wait_geometry "$win" 700 600 5 || e2e_fail "resize: $(e2e_geometry "$win")"
    read -r gx gy gw gh <<<"$(e2e_geometry "$win")"
    expect_picture "resized window" "$E2E_TMP/resized_win.png" 1 700 600 "700x600+$gx+$gy"
    expect_pointer "resized window" \
      "$((gx + 30)) $((gy + 60)):0 0 0" \
      "$((gx + 30 + 639)) $((gy + 60 + 479)):639 479 0" \
      "$((gx + 30 + 5)) $((gy + 60 + 7)):5 7 0"
    # A press in the window, dragged out of it and let go there: the release
    # is read all the same (the X server hands it to the window that had the
    # press), and the button does not stay down.
    xdotool mousemove "$((gx + 30 + 5))" "$((gy + 60 + 7))" mousedown 1
    e2e_wait_last "$out.err" mouse "mouse 5 7 1" || e2e_fail "button 1 down in the window"
    xdotool mousemove 5 5 mouseup 1
    # shellcheck disable=SC2016  # expanded by the inner shell
    e2e_until 5 sh -c 'grep "^mouse" "$1" | tail -n 1 | grep -q " 0\$"' _ "$out.err" ||
      e2e_fail "button 1 let go outside the window still reads down: $(grep '^mouse' "$out.err" | tail -n 1)"
    echo "ok: a press dragged out of the window and let go there reads as let go"
  fi

  mark="$(wc -l <"$out.err")"
  xdotool key alt+Return
  e2e_wait_at "$win" "0 0 $w $h" 5 || e2e_fail "not back to full screen: $(e2e_geometry "$win")"
  expect_picture "full screen again" "$E2E_TMP/full2.png" "$k" "$w" "$h"

  case "$ending" in
  close) xdotool key alt+F4 ;;  # the window manager's Close
  term) kill -TERM "$E2E_PID" ;;
  int) kill -INT "$E2E_PID" ;;
  esac
  e2e_wait_exit 5
  e2e_expect "exit code after $ending" "$E2E_RC" 0
  e2e_expect "output after $ending" "$(cat "$out")" ""
  e2e_stop_x
}

run 640x480 1 640 480 close
# Whole factors asked for: the default would scale this screen sharp.
run 1024x768 1 640 480 term --scaling=whole
run 1920x1080 2 1280 960 int

probe_args=()
e2e_start_x 640x480
for sig in TERM HUP; do
  echo "== SIG$sig during a long wait"
  e2e_run "$out" "$probe" wait 30000
  win="$(e2e_wait_window Vantrel 10)" || e2e_fail "no window for the wait"
  # The pattern on the screen: the probe has presented it and begun its wait.
  e2e_wait_at "$win" "0 0 640 480" 5 || e2e_fail "wait: not full screen: $(e2e_geometry "$win")"
  e2e_until 5 shows_picture "$E2E_TMP/wait.png" 1 640 480 || e2e_fail "wait: the pattern is not shown"
  kill "-$sig" "$E2E_PID"
  e2e_wait_exit 2
  e2e_expect "exit code after SIG$sig in a wait" "$E2E_RC" 0
  e2e_expect "output after SIG$sig in a wait" "$(cat "$out")" ""
  grep -q '^wait' "$out.err" && e2e_fail "the wait ran to its end"
done
e2e_stop_x

echo "== no display"
timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$probe" show "$frame" >"$out" 2>/dev/null
E2E_RC=$?
e2e_expect "exit code without a display" "$E2E_RC" 1
e2e_expect "output without a display" "$(cat "$out")" "BGI Error: Graphics not initialized (use InitGraph)"
echo "== all passed"
