#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# wayland.sh - the real game on its Wayland back end, on a private headless
# sway (lib.sh), one case a run:
#   title      full screen at 1x on 640 x 480: the window's app_id is the
#              desktop entry's id, the title equals the golden title pixel for
#              pixel, F12 saves it, the exact 640 x 480 picture, a key leaves
#              it, Esc ends the game with exit code 0, and nothing was written
#              to standard error
#   sharp      full screen on 1366 x 768: the title scaled sharp, 1024 x 768 in
#              black, equals what the same game shows under Xvfb, pixel for pixel
#   play       full screen at 1x, aiming with the seat's pointer: a hit and a
#              miss look as on X11 (faults/lib.sh's faults_hit_and_miss), Esc
#              ends the game with exit code 0 and nothing was printed in the run
#   rest       the title and the play screen at rest: under 1 % of a core and
#              under 1 wake a second, each over 5 s (the figures printed)
#   rescale    the output's scale changed from 1 to 2 under a floating window
#              at 1x, which keeps its size: the window drawn anew in a buffer
#              at the output's real pixels, each game pixel a 2 x 2 block
#   memory     full screen on 1280 x 1024 (2x): the picture's buffers hold the
#              1280 x 960 picture alone, none of their pages the game's alone
#              (the compositor maps and reads the one it shows), the title in
#              the middle and the letterbox black
#   sdl_driver SDL_VIDEODRIVER=x11,wayland with no X display: SDL's own
#              Wayland driver, whose window has no surface in memory, still
#              shows the golden title (through OpenGL)
#   close      the window closed by the compositor: exit code 0
#   sigterm    SIGTERM: exit code 0 within 2 s
#   scale2     an output at scale 2 (1280 x 960 pixels): the picture drawn at
#              the output's real pixels, each game pixel a 2 x 2 block, and F12
#              saves the exact 640 x 480 picture
#   fractional an output at scale 1.5 (1920 x 1440 pixels): the picture drawn
#              at the output's real pixels through the fractional-scale
#              protocol, each game pixel a 3 x 3 block (skipped where the
#              compositor does not offer the protocol: sway before 1.8)
#   pointer    full screen on 1280 x 960 (2x), on sway's stock input
#              settings, which grant a pointer lock in sway 1.12 but not in
#              1.7: the aim follows relative motion 1:1 when locked, else the
#              pointer through the fit, two pixels a game pixel; a click fires
#   pointer_locked  the same with the seat's pointer locks on: the lock
#              granted, its relative motion moves the aim one game pixel a
#              unit, and a click fires
#   window     --window, with DISPLAY set too: the Wayland window all the same
#              (VANTREL_DEBUG=video says why), Alt+Enter to full screen and
#              back, the pointer mapped through the fit, unlocked
#   no_compositor  nothing at WAYLAND_DISPLAY: one line naming it, the game's
#              own line, exit code 1 within 2 s
#   no_seat    weston's headless compositor, which has no seat: the same with
#              the line naming the seat (skipped without weston)
#   gnome_frame  GNOME's mutter, headless, which offers no xdg-decoration, on
#              1920 x 1080, with a keyboard and pointer through its remote-desktop
#              interface: with --window, the window's frame is libdecor's, its
#              title bar drawn on a subsurface the width of the content and as
#              high as the window geometry reaches above it, over the picture's
#              1280 x 960 buffer, title and app id as on sway; Alt+Enter to full
#              screen, where nothing but the picture is drawn, and back to the
#              same framed window; a right click on the title bar is the frame's
#              and leaves the title screen alone, one on the picture leaves it;
#              started full screen, no frame, and Alt+Enter gives the framed
#              window at 2x (skipped without mutter)
#   hang       a compositor that takes the connection and never answers: the
#              line naming it within 1 s, the game's line, exit code 1 within
#              2 s; with DISPLAY set too, the X11 window instead, and
#              VANTREL_DEBUG=video says why
# Usage: wayland.sh PATH/TO/Vantrel CASE PATH/TO/wayland_pointer
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=../faults/lib.sh
source "$here/../faults/lib.sh"
# shellcheck source=../scaling_lib.sh
source "$here/../scaling_lib.sh"
game="$1"
case_name="$2"
WL_POINTER_CLIENT="${3:-}"
golden="$here/../../golden/screens/title.png"
[ -s "$golden" ] || e2e_fail "no golden file $golden"

wl_begin
export SDL_AUDIODRIVER=dummy # sound is not under test here
export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config"
mkdir -p "$HOME"
out="$E2E_TMP/out"
shot="$E2E_TMP/shot.png"
prev="$E2E_TMP/prev.png"

# title_up [CROP]: the title is up once a screenshot has its last text (the
# grey controls line, at 1x at y 440) and the next one is the same picture.
title_up() {
  local factor="${1:-1}"
  [ -s "$shot" ] && mv "$shot" "$prev"
  grim -t png "$shot" 2>/dev/null || return 1
  [ "$(e2e_count_color "$shot" 0 $((440 * factor)) $((640 * factor)) $((40 * factor)) AAAAAA)" -gt 0 ] || return 1
  [ -s "$prev" ] && e2e_same "$prev" "$shot"
}

# full_screen_window W H: the game's window comes, full screen, W x H in
# surface units.
full_screen_window() {
  e2e_until 10 sh -c "swaymsg -s '$WL_SWAYSOCK' -t get_tree | grep -q io.github.vantrel.vantrel" ||
    e2e_fail "no window"
  e2e_expect "the window, in surface units" "$(wl_window)" "io.github.vantrel.vantrel 1 0 0 $1 $2"
}

# title_in_blocks K: the game, run with WAYLAND_DEBUG=client, shows the title
# at the output's real pixels, each game pixel a K x K block, drawn in a
# buffer of just that size.
title_in_blocks() {
  local k="$1" w=$((640 * $1)) h=$((480 * $1))
  e2e_until 15 title_up "$k" || e2e_fail "no steady title picture on the screen"
  grep -q "create_buffer(new id wl_buffer[@#][0-9]*, 0, $w, $h, $((w * 4))" "$out.err" ||
    e2e_fail "no buffer of the output's $w x $h pixels: $(grep -o 'create_buffer([^)]*)' "$out.err" | sort -u)"
  convert "$golden" -sample "$((k * 100))%" "$E2E_TMP/golden$k.png"
  e2e_same "$E2E_TMP/golden$k.png" "$shot" ||
    e2e_fail "the title in $k x $k blocks: $(e2e_differ "$E2E_TMP/golden$k.png" "$shot") pixels differ"
  echo "ok: the title drawn at the output's real pixels, each game pixel a $k x $k block"
}

start_game() {
  e2e_run "$out" "$game" "$@"
  e2e_until 10 sh -c "swaymsg -s '$WL_SWAYSOCK' -t get_tree | grep -q io.github.vantrel.vantrel" ||
    e2e_fail "no window: $(cat "$out.err")"
}

# The game ends with exit code 0 within 2 s of `what`.
expect_end() {
  e2e_wait_exit 2
  e2e_expect "exit code after $1" "$E2E_RC" 0
}

# f12_saves_golden: F12 saves a picture, exactly the 640 x 480 golden title.
f12_saves_golden() {
  local saved
  wl_key F12
  e2e_until 5 sh -c "ls '$HOME'/Pictures/Vantrel/vantrel-*.png" || e2e_fail "F12 saved no picture"
  for saved in "$HOME"/Pictures/Vantrel/vantrel-*.png; do break; done
  sleep 0.2 # written whole by the saving thread
  e2e_expect "the saved picture's size" "$(identify -format '%wx%h' "$saved")" 640x480
  e2e_same "$golden" "$saved" || e2e_fail "the saved picture differs from $golden"
  echo "ok: F12 saves the exact 640 x 480 picture"
}

# steady_shot FILE: a screenshot into FILE that equals the one before it.
steady_shot() {
  [ -s "$1" ] && mv "$1" "$1.prev"
  grim -t png "$1" 2>/dev/null || return 1
  [ -s "$1.prev" ] && e2e_same "$1.prev" "$1"
}

# at_rest LABEL: CPU and wakes over 5 s, printed as figures; fails at 1 %
# of a core or 1 wake a second, which a back end waking for frames or a
# timer at rest shows many times over.
at_rest() {
  local lines
  lines="$(faults_cpu_by_thread "$E2E_PID" 5 "cpu $1")"
  echo "$lines"
  echo "$lines" | awk 'NR == 1 { sub(/ %$/, ""); exit !($NF + 0 < 1) }' ||
    e2e_fail "$1: not under 1 % of a core"
  echo "$lines" | awk '/^figure: wakes/ { exit !($4 + 0 < 1) }' ||
    e2e_fail "$1: not under 1 wake a second"
  echo "ok: $1 at rest"
}

# no_picture WHAT LINE: the game, started, names what is missing in LINE on
# standard error, prints the game's line and ends with exit code 1, within 2 s.
no_picture() {
  local start=$SECONDS
  timeout 10 "$game" >"$out" 2>"$out.err"
  E2E_RC=$?
  e2e_expect "exit code, $1" "$E2E_RC" 1
  [ $((SECONDS - start)) -le 2 ] || e2e_fail "$1: took $((SECONDS - start)) s"
  e2e_expect "output, $1" "$(cat "$out")" "BGI Error: Graphics not initialized (use InitGraph)"
  e2e_expect "standard error, $1" "$(cat "$out.err")" "$2"
}

# marker_x FILE: the column of the aim's marker on the bottom edge (the
# middle of its white pixels on the last row); marker_y the row of the one
# on the right edge.
marker_x() {
  convert "$1" -crop "640x1+0+479" +repage -depth 8 txt:- |
    awk -F'[,: ]+' '/#FFFFFF/ { s += $1; n++ } END { if (n) print int(s / n + 0.5) }'
}
marker_y() {
  convert "$1" -crop "1x480+639+0" +repage -depth 8 txt:- |
    awk -F'[,: ]+' '/#FFFFFF/ { s += $2; n++ } END { if (n) print int(s / n + 0.5) }'
}

# play_shot: the surface (640 x 480) from a screenshot of the 2x full screen.
play_shot() {
  wl_shot "$E2E_TMP/full.png"
  convert "$E2E_TMP/full.png" -sample 50% "$1"
}

# full_screen_is MODE: the window's full-screen mode is MODE (1 full screen, 0 not).
full_screen_is() {
  [ "$(wl_window | cut -d' ' -f2)" = "$1" ]
}

# play_up: the play screen is up, its grey status line at the top; its
# picture in a.png.
play_up() {
  play_shot "$E2E_TMP/a.png"
  [ "$(e2e_pixel "$E2E_TMP/a.png" 200 2)" = "#555555" ]
}

case "$case_name" in
title)
  wl_start_sway 640x480
  start_game
  e2e_expect "the window" "$(wl_window)" "io.github.vantrel.vantrel 1 0 0 640 480"
  e2e_until 15 title_up || e2e_fail "no steady title picture on the screen"
  e2e_same "$golden" "$shot" ||
    e2e_fail "title: $(e2e_differ "$golden" "$shot") pixels differ from $golden"
  echo "ok: the title on the screen equals $golden"
  f12_saves_golden
  wl_key space
  left_title() { grim -t png "$E2E_TMP/play.png" && ! e2e_same "$golden" "$E2E_TMP/play.png"; }
  e2e_until 5 left_title ||
    e2e_fail "a key did not leave the title"
  echo "ok: a key leaves the title"
  wl_key Escape
  e2e_until 3 sh -c "! kill -0 $E2E_PID" || wl_key Escape
  expect_end Esc
  e2e_expect "standard error" "$(cat "$out.err")" ""
  ;;
memory)
  # Full screen on 1280 x 1024, 2x: the buffers hold the 1280 x 960 picture
  # alone, and the compositor maps the one it shows and reads it, so that
  # none of its pages is the game's alone (private, as smaps counts them).
  # Read before any screenshot, which has the compositor read it anyway.
  wl_start_sway 1280x1024
  start_game
  # frames: the kB of the picture buffers mapped, and of those the game's alone.
  frames() {
    awk '/^[0-9a-f]+-[0-9a-f]+ / { f = /vantrel-frame/ } f && /^Size:/ { size += $2 }
      f && /^Private_(Clean|Dirty):/ { own += $2 } END { print size + 0, own + 0 }' "/proc/$E2E_PID/smaps"
  }
  mapped() { grep -q vantrel-frame "/proc/$E2E_PID/maps"; }
  e2e_until 10 mapped ||
    e2e_fail "no picture buffer"
  sleep 1 # at rest: the buffers the compositor gave back are freed
  read -r size own <<<"$(frames)"
  echo "figure: picture buffers $size kB, $own kB of them the game's alone"
  [ "$size" -le $((1280 * 960 * 4 / 1024 + 4)) ] ||
    e2e_fail "the picture buffers take $size kB, more than the 1280 x 960 picture's 4800 kB and a page"
  e2e_expect "kB of the picture buffers the game's alone" "$own" 0
  convert "$golden" -sample 200% "$E2E_TMP/golden2.png"
  shows_title() { grim -t png "$shot" && convert "$shot" -crop 1280x960+0+32 +repage miff:- | e2e_same "$E2E_TMP/golden2.png" -; }
  e2e_until 15 shows_title || e2e_fail "the title at 2x is not the middle 1280 x 960 of the screen"
  e2e_expect "black pixels in the rows above and below" \
    "$(($(e2e_count_color "$shot" 0 0 1280 32 000000) + $(e2e_count_color "$shot" 0 992 1280 32 000000)))" 81920
  echo "ok: the picture's buffer is the picture alone, shared with the compositor; the letterbox black"
  kill -TERM "$E2E_PID"
  expect_end SIGTERM
  e2e_expect "standard error" "$(cat "$out.err")" ""
  ;;
sdl_driver)
  # SDL's own Wayland driver, asked for after x11 with no X display: the
  # window has no surface in memory there, and draws through OpenGL.
  wl_start_sway 640x480
  SDL_VIDEODRIVER=x11,wayland start_game
  e2e_until 20 title_up || e2e_fail "no steady title picture on the screen: $(cat "$out.err")"
  e2e_same "$golden" "$shot" || e2e_fail "title: the picture differs from $golden"
  echo "ok: the title on SDL's Wayland driver equals $golden"
  kill -TERM "$E2E_PID"
  expect_end SIGTERM
  ;;
close)
  wl_start_sway 640x480
  start_game
  e2e_until 15 title_up || e2e_fail "no steady title picture on the screen"
  wl_msg '[app_id="io.github.vantrel.vantrel"] kill' >/dev/null
  expect_end "the window's close"
  ;;
sigterm)
  wl_start_sway 640x480
  start_game
  e2e_until 15 title_up || e2e_fail "no steady title picture on the screen"
  kill -TERM "$E2E_PID"
  expect_end SIGTERM
  ;;
scale2)
  wl_start_sway 1280x960 2
  WAYLAND_DEBUG=client e2e_run "$out" "$game"
  full_screen_window 640 480
  title_in_blocks 2
  f12_saves_golden
  kill -TERM "$E2E_PID"
  expect_end SIGTERM
  ;;
fractional)
  wl_start_sway 1920x1440 1.5
  WAYLAND_DEBUG=client e2e_run "$out" "$game"
  full_screen_window 1280 960
  if ! grep -q '"wp_fractional_scale_manager_v1"' "$out.err"; then
    echo "skip: this sway ($(sway --version)) offers no fractional scale (wp_fractional_scale_v1)"
    exit 77
  fi
  title_in_blocks 3
  kill -TERM "$E2E_PID"
  expect_end SIGTERM
  ;;
pointer | pointer_locked)
  if [ "$case_name" = pointer_locked ]; then
    wl_start_sway 1280x960 1 seat
  else
    wl_start_sway 1280x960
  fi
  wl_pointer_start
  VANTREL_DEBUG=input start_game
  e2e_until 15 title_up 2 || e2e_fail "no steady title picture on the screen"
  # The pointer onto the window first: a button goes where the pointer is.
  wl_pointer "abs 640 480 1280 960" "press right" "release right" # leaves the title
  e2e_until 5 play_up || e2e_fail "the right button did not leave the title"
  # Off the edges, wherever the pointer's first motion put the aim.
  wl_pointer "move -100 -100"
  sleep 0.5
  play_shot "$E2E_TMP/a.png"
  x0="$(marker_x "$E2E_TMP/a.png")" y0="$(marker_y "$E2E_TMP/a.png")"
  { [ -n "$x0" ] && [ -n "$y0" ]; } || e2e_fail "no aim markers on the play screen"
  # Locked, the motion moves the aim a game pixel a unit; else the pointer
  # points through the fit, two of its pixels a game pixel. On its stock
  # settings sway 1.7 grants no lock, sway 1.12 grants it.
  lock="$(grep "^vantrel: input: wayland: the pointer" "$out.err")"
  locked="vantrel: input: wayland: the pointer is locked, its motion moves the aim"
  [ "$case_name" = pointer ] || e2e_expect "the pointer lock" "$lock" "$locked"
  unit=2
  [ "$lock" = "$locked" ] && unit=1
  wl_pointer "move 40 -30"
  sleep 0.5
  play_shot "$E2E_TMP/b.png"
  e2e_expect "the aim after a relative move of (40, -30), $unit a game pixel" \
    "$(marker_x "$E2E_TMP/b.png") $(marker_y "$E2E_TMP/b.png")" "$((x0 + 40 / unit)) $((y0 - 30 / unit))"
  wl_pointer "press left" "release left"
  sleep 1
  play_shot "$E2E_TMP/c.png"
  # The two beams on their way, a second after the click.
  changed="$(e2e_differ "$E2E_TMP/b.png" "$E2E_TMP/c.png")"
  [ "$changed" -gt 50 ] || e2e_fail "a click fired no laser ($changed pixels changed)"
  echo "ok: a click fires the laser"
  kill -TERM "$E2E_PID"
  expect_end SIGTERM
  ;;
window)
  wl_start_sway 1280x960
  wl_pointer_start
  # With DISPLAY set too (to no server), the compositor is taken all the same.
  DISPLAY=:999 VANTREL_DEBUG=video start_game --window
  e2e_until 15 title_up 2 || e2e_fail "no steady title picture on the screen"
  e2e_expect "the video line" "$(head -n 1 "$out.err")" \
    "vantrel: video: wayland: WAYLAND_DISPLAY and DISPLAY are set and the compositor has what it needs"
  e2e_expect "the window's state" "$(wl_window | cut -d' ' -f2)" 0
  wtype -s 300 -M alt -k Return -m alt
  e2e_until 3 full_screen_is 1 ||
    e2e_fail "Alt+Enter did not make the window full screen: $(wl_window)"
  wtype -s 300 -M alt -k Return -m alt
  e2e_until 3 full_screen_is 0 ||
    e2e_fail "Alt+Enter did not bring the window back: $(wl_window)"
  echo "ok: Alt+Enter switches between a window and full screen"
  wl_pointer "abs 640 480 1280 960" "press right" "release right"
  e2e_until 5 play_up || e2e_fail "the right button did not leave the title"
  wl_pointer "abs 401 401 1280 960"
  sleep 0.5
  play_shot "$E2E_TMP/a.png"
  x0="$(marker_x "$E2E_TMP/a.png")" y0="$(marker_y "$E2E_TMP/a.png")"
  { [ -n "$x0" ] && [ -n "$y0" ]; } || e2e_fail "no aim markers on the play screen"
  wl_pointer "abs 481 461 1280 960"
  sleep 0.5
  play_shot "$E2E_TMP/b.png"
  e2e_expect "the aim after the pointer moved (80, 60) pixels at 2x" \
    "$(marker_x "$E2E_TMP/b.png") $(marker_y "$E2E_TMP/b.png")" "$((x0 + 40)) $((y0 + 30))"
  kill -TERM "$E2E_PID"
  expect_end SIGTERM
  ;;
sharp)
  e2e_need Xvfb openbox import
  # What X11 shows: the same game under Xvfb of the same size, checked as
  # scaling.sh checks it.
  e2e_start_x 1366x768
  e2e_run "$out" "$game"
  sharp_ref "$golden" 1024 768 "$E2E_TMP/title-1024.png"
  e2e_until 15 screen_shows "$E2E_TMP/title-1024.png" 171 0 1024 768 ||
    e2e_fail "X11: the title is not the sharp 1024 x 768 picture in black"
  cp "$E2E_TMP/screen.png" "$E2E_TMP/x11.png"
  kill -TERM "$E2E_PID"
  expect_end "SIGTERM on X11"
  e2e_stop_x
  unset DISPLAY
  wl_start_sway 1366x768
  start_game
  e2e_until 15 steady_shot "$shot" || e2e_fail "no steady picture on the screen"
  shows_x11() { grim -t png "$shot" && e2e_same "$E2E_TMP/x11.png" "$shot"; }
  e2e_until 5 shows_x11 ||
    e2e_fail "the sharp title: $(e2e_differ "$E2E_TMP/x11.png" "$shot") pixels differ from X11's"
  echo "ok: the sharp 1024 x 768 title equals X11's, pixel for pixel"
  kill -TERM "$E2E_PID"
  expect_end SIGTERM
  e2e_expect "standard error" "$(cat "$out.err")" ""
  ;;
play)
  wl_start_sway 640x480
  wl_pointer_start
  start_game
  e2e_until 15 title_up || e2e_fail "no steady title picture on the screen"
  # At 1x on 640 x 480 the output is the surface, pixel for pixel.
  e2e_surface_shot() { grim -t png "$1"; }
  # Full screen the pointer is locked and its relative motion moves the aim:
  # to the corner first, then by (AX, AY).
  e2e_fire() {
    wl_pointer "move -2000 -2000" "move $1 $2"
    faults_wait_tips "$(($1 + 19)) $(($2 + 20))" 10 ||
      e2e_fail "the markers did not follow the pointer to ($1, $2): $(faults_tips "$E2E_TMP/polled.png")"
    wl_pointer "press left"
    sleep 0.1 # held as a hand holds it
    wl_pointer "release left"
  }
  wl_pointer "abs 320 240 640 480" "press right" "release right"
  faults_wait_steady 15 faults_play_shown || e2e_fail "the right button did not leave the title"
  cp "$E2E_TMP/polled.png" "$E2E_TMP/play1.png"
  faults_hit_and_miss "$E2E_TMP/play1.png"
  wtype -s 300 -P Escape -s 200 -p Escape
  faults_expect_end Esc
  ;;
rest)
  wl_start_sway 640x480
  start_game
  e2e_until 15 title_up || e2e_fail "no steady title picture on the screen"
  at_rest title
  wl_key space
  e2e_until 5 sh -c "grim -t png '$shot' && [ \"\$(convert '$shot' -format '%[pixel:p{200,5}]' info:)\" = 'srgb(85,85,85)' ]" ||
    e2e_fail "a key did not leave the title"
  sleep 1
  at_rest "play screen"
  kill -TERM "$E2E_PID"
  expect_end SIGTERM
  ;;
rescale)
  # A floating window keeps its size as the scale changes, so that no
  # configure comes: the output's own events must have it drawn anew.
  wl_start_sway 1920x1080
  WAYLAND_DEBUG=client e2e_run "$out" "$game" --window --scale=1
  e2e_until 10 sh -c "swaymsg -s '$WL_SWAYSOCK' -t get_tree | grep -q io.github.vantrel.vantrel" ||
    e2e_fail "no window"
  wl_msg '[app_id="io.github.vantrel.vantrel"] floating enable' >/dev/null
  # window_shows SCALE PICTURE: the window, at SCALE, shows PICTURE.
  window_shows() {
    local x y
    read -r _ _ x y _ _ <<<"$(wl_window)"
    grim -t png "$shot" &&
      convert "$shot" -crop "$((640 * $1))x$((480 * $1))+$((x * $1))+$((y * $1))" +repage miff:- |
      e2e_same "$2" -
  }
  e2e_until 15 window_shows 1 "$golden" || e2e_fail "no title at 1x in the window: $(wl_window)"
  : >"$out.err"
  wl_msg output HEADLESS-1 scale 2 >/dev/null || e2e_fail "sway did not take scale 2"
  e2e_until 5 grep -q "create_buffer(new id wl_buffer[@#][0-9]*, 0, 1280, 960, 5120" "$out.err" ||
    e2e_fail "no buffer of the window's 1280 x 960 pixels at scale 2: $(grep -o 'create_buffer([^)]*)' "$out.err" | sort -u)"
  # Into the output's corner, whole on it (moved, not resized).
  wl_msg '[app_id="io.github.vantrel.vantrel"] move position 0 0' >/dev/null
  convert "$golden" -sample 200% "$E2E_TMP/golden2.png"
  e2e_until 5 window_shows 2 "$E2E_TMP/golden2.png" || e2e_fail "the window at scale 2 does not show the title in 2 x 2 blocks"
  echo "ok: the output's scale changed to 2: the window drawn anew at its real pixels"
  kill -TERM "$E2E_PID"
  expect_end SIGTERM
  ;;
hang)
  e2e_need python3 Xvfb openbox
  MUTE_PID=""
  trap 'e2e_stop_pids "$MUTE_PID"; wl_cleanup' EXIT
  sock="$E2E_TMP/mute-compositor"
  python3 "$here/../mute_server.py" "$sock" &
  MUTE_PID=$!
  e2e_until 10 test -S "$sock" || e2e_fail "the mute compositor did not start"
  export WAYLAND_DISPLAY="$sock"
  no_picture "a compositor that never answers" \
    "vantrel: the Wayland compositor at '$sock' did not answer within 1 s"
  e2e_start_x 640x480
  VANTREL_DEBUG=video e2e_run "$out" "$game"
  e2e_wait_window Vantrel 5 >/dev/null || e2e_fail "no X11 window: $(cat "$out.err")"
  e2e_expect "the video line" "$(head -n 1 "$out.err")" \
    "vantrel: video: sdl: WAYLAND_DISPLAY and DISPLAY are set, but the Wayland compositor at '$sock' did not answer within 1 s"
  kill -TERM "$E2E_PID"
  expect_end SIGTERM
  ;;
gnome_frame)
  e2e_need mutter dbus-daemon python3
  /usr/bin/python3 -c 'import gi' 2>/dev/null || e2e_need python3-gi
  wl_start_mutter 1920x1080
  # frames: what the trace says of the window (frames.py), read while the
  # game runs; window_has LINES: it has each of LINES; window_bare: none of
  # the window's subsurfaces but the picture's shows a buffer.
  frames() { python3 "$here/frames.py" "$out.err" >"$E2E_TMP/frames" && cat "$E2E_TMP/frames"; }
  window_has() {
    local line
    frames >/dev/null || return 1
    while read -r line; do grep -qFx "$line" "$E2E_TMP/frames" || return 1; done <<<"$1"
  }
  window_bare() { [ "$(grep -c '^sub [0-9]' "$E2E_TMP/frames")" -eq 1 ]; }
  full_bare() { window_has "geometry 0 0 1920 1080
sub 1280 960" && window_bare; }
  pictures() { frames | awk '$1 == "attached" && $2 == 1280 && $3 == 960 { n = $4 } END { print n + 0 }'; }
  WAYLAND_DEBUG=client e2e_run "$out" "$game" --window
  e2e_until 10 grep -q "xdg_surface@[0-9]*.set_window_geometry" "$out.err" ||
    e2e_fail "no window geometry: the window has no frame of libdecor's: $(frames)"
  ! grep -q '"zxdg_decoration_manager_v1"' "$out.err" || e2e_fail "mutter offers xdg-decoration: not the case under test"
  # The title bar's height, as the geometry reaches above the content.
  bar="$(frames | awk '$1 == "geometry" { print -$3 }')"
  [ "${bar:-0}" -gt 0 ] || e2e_fail "no title bar above the content: $(cat "$E2E_TMP/frames")"
  framed="title Vantrel
app_id io.github.vantrel.vantrel
geometry 0 -$bar 1280 $((960 + bar))
sub 1280 960
sub 1280 $bar"
  e2e_until 10 window_has "$framed" || e2e_fail "the window at 2x with libdecor's frame: $(cat "$E2E_TMP/frames")"
  echo "ok: the window has libdecor's frame, a title bar of $bar pixels over the 1280 x 960 picture"
  wl_mutter_input_start
  wl_pointer "key 56 down" "key 28 down" "key 28 up" "key 56 up"
  e2e_until 5 full_bare || e2e_fail "Alt+Enter: not full screen without a frame: $(cat "$E2E_TMP/frames")"
  wl_pointer "key 56 down" "key 28 down" "key 28 up" "key 56 up"
  e2e_until 5 window_has "$framed" || e2e_fail "Alt+Enter again: not the framed window: $(cat "$E2E_TMP/frames")"
  echo "ok: Alt+Enter switches to full screen, with no frame, and back to the framed window"
  # The pointer to the output's middle, over the picture wherever the window
  # is placed; then up onto the title bar, where the right button is the
  # frame's (its window menu) and leaves the title screen alone; back over
  # the picture, it leaves the title.
  wl_pointer "move -5000 -5000" "move 960 540"
  e2e_until 5 sh -c "python3 '$here/frames.py' '$out.err' | grep -q '^pointer window'" ||
    e2e_fail "the pointer did not come over the picture: $(frames)"
  read -r _ _ _ y <<<"$(frames | grep '^pointer')"
  shown="$(pictures)"
  wl_pointer "move 0 $((-y - bar / 2))"
  e2e_until 5 sh -c "python3 '$here/frames.py' '$out.err' | grep -q '^pointer frame'" ||
    e2e_fail "the pointer did not come over the title bar: $(frames)"
  wl_pointer "button 273 down" "button 273 up"
  sleep 1
  e2e_expect "pictures drawn after a right click on the title bar" "$(pictures)" "$shown"
  wl_pointer "move 0 $((y + bar / 2))" "button 273 down" "button 273 up"
  left_title() { [ "$(pictures)" -gt "$shown" ]; }
  e2e_until 5 left_title || e2e_fail "a right click on the picture did not leave the title"
  echo "ok: a click on the title bar is the frame's, one on the picture the game's"
  kill -TERM "$E2E_PID"
  expect_end SIGTERM
  WAYLAND_DEBUG=client e2e_run "$out" "$game"
  e2e_until 10 full_bare || e2e_fail "full screen: $(cat "$E2E_TMP/frames")"
  echo "ok: full screen, the picture alone and no frame drawn"
  # Out of full screen for the first time: the window at its whole factor, framed.
  wl_pointer "key 56 down" "key 28 down" "key 28 up" "key 56 up"
  e2e_until 5 window_has "$framed" || e2e_fail "Alt+Enter from full screen: $(cat "$E2E_TMP/frames")"
  echo "ok: Alt+Enter from full screen gives the framed window at 2x"
  kill -TERM "$E2E_PID"
  expect_end SIGTERM
  ;;
no_compositor)
  export WAYLAND_DISPLAY="$E2E_TMP/no-compositor"
  no_picture "no compositor" \
    "vantrel: cannot connect to the Wayland display '$WAYLAND_DISPLAY' (WAYLAND_DISPLAY): No such file or directory"
  ;;
no_seat)
  e2e_need weston
  wl_start_weston
  no_picture "no seat" \
    "vantrel: the Wayland compositor at '$WAYLAND_DISPLAY' offers no seat for a keyboard and pointer (wl_seat)"
  ;;
*) e2e_fail "no case '$case_name'" ;;
esac
echo "PASS"
