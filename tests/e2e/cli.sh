#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# cli.sh - the real game's command line: --help and --version on standard
# output, every mistake as one line on standard error with exit code 2 and no
# window; then under X, --window and --scale open a window of the factor
# they ask for (as far as the screen allows), Alt+Enter still switches, and
# --sound=off opens no audio device even while a shot sounds.
# Usage: cli.sh PATH/TO/Vantrel VERSION
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/faults/lib.sh"
game="$1"
version="$2"
e2e_begin
out="$E2E_TMP/out"
tail_line="Try 'vantrel --help' for more information."

# Runs the game with ARGS and no display at all: had it tried to open a
# window it would stop with the graphics layer's line and exit code 1.
run_bare() {
  timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" "$@" >"$out" 2>"$out.err"
  E2E_RC=$?
}

echo "== --help and --version"
run_bare --help
e2e_expect "--help exit code" "$E2E_RC" 0
e2e_expect "--help standard error" "$(cat "$out.err")" ""
e2e_expect "--help first line" "$(head -n 1 "$out")" "Usage: vantrel [OPTION]..."
for opt in --fullscreen --window --scale=N --scaling=auto\|whole\|sharp --sound=fm\|speaker\|off --help --version; do
  grep -q -- "^  $opt " "$out" || e2e_fail "--help has no line for $opt"
done
echo "ok: --help ($(wc -l <"$out") lines)"
run_bare --version
e2e_expect "--version exit code" "$E2E_RC" 0
e2e_expect "--version output" "$(od -c "$out")" "$(printf 'Vantrel %s\n' "$version" | od -c)"
e2e_expect "--version standard error" "$(cat "$out.err")" ""
echo "ok: --version"

echo "== mistakes"
while IFS='|' read -r args want; do
  # shellcheck disable=SC2086 # the arguments are split on purpose
  run_bare $args
  e2e_expect "exit code of $args" "$E2E_RC" 2
  e2e_expect "standard output of $args" "$(cat "$out")" ""
  e2e_expect "standard error of $args" "$(cat "$out.err")" "vantrel: $want. $tail_line"
  e2e_expect "lines on standard error of $args" "$(wc -l <"$out.err")" 1
done <<'CASES'
--foo|unrecognized option '--foo'
--window --sound=loud|invalid argument 'loud' for '--sound' (fm, speaker or off)
--scale=0|invalid argument '0' for '--scale' (a whole number from 1)
--scale 99999999999|invalid argument '99999999999' for '--scale' (a whole number from 1)
--scale|option '--scale' requires an argument
--scaling=smooth|invalid argument 'smooth' for '--scaling' (auto, whole or sharp)
--help=1|option '--help' doesn't allow an argument
extra|extra operand 'extra'
CASES
echo "ok: each mistake named on one line, exit code 2"
run_bare --window --sound=off
e2e_expect "good options, no display: exit code" "$E2E_RC" 1
e2e_expect "good options, no display: output" "$(cat "$out")" "BGI Error: Graphics not initialized (use InitGraph)"
echo "ok: good options go on to the start-up"

# Starts the game with ARGS and waits for its window.
start_game() {
  e2e_run "$out" "$game" "$@"
  WIN="$(e2e_wait_window Vantrel 15)" || e2e_fail "no window titled Vantrel"
}
# Waits until the window is W x H, then for the whole title in it.
expect_window() {
  e2e_wait_geometry "$WIN" "$1" "$2" 10 || e2e_fail "$3: window is $(e2e_geometry "$WIN"), not $1 x $2"
  e2e_layout "$WIN"
  faults_wait_steady 15 faults_title_shown || e2e_fail "$3: no title screen"
  echo "ok: $3: a window $1 x $2"
}

FAULTS_AUDIO=pulse faults_audio
e2e_start_x 1920x1080
echo "== --window on 1920 x 1080: 2x, Alt+Enter to full screen and back"
start_game --window
expect_window 1280 960 "--window"
xdotool key alt+Return
e2e_wait_at "$WIN" "0 0 1920 1080" 10 || e2e_fail "Alt+Enter: window is $(e2e_geometry "$WIN")"
xdotool key alt+Return
e2e_wait_geometry "$WIN" 1280 960 10 || e2e_fail "second Alt+Enter: window is $(e2e_geometry "$WIN")"
echo "ok: Alt+Enter to full screen and back to 2x"
xdotool key alt+F4
faults_expect_end "closing the window"

echo "== --scale 1: the factor asked for"
start_game --scale 1
expect_window 640 480 "--scale 1"
xdotool key alt+F4
faults_expect_end "closing the window"
e2e_stop_x

echo "== 1024 x 768: 1x fits, --scale=3 gets as far as fits"
e2e_start_x 1024x768
start_game --scale=3
expect_window 640 480 "--scale=3"
xdotool key alt+F4
faults_expect_end "closing the window"

# A shot's first beam step sounds its tone: by the time its beams show, the
# output is open, unless the sound is off.
for sound in fm off; do
  echo "== --sound=$sound during a shot"
  start_game --window --sound=$sound
  expect_window 640 480 "--window --sound=$sound"
  xdotool key a
  faults_wait_steady 15 faults_play_shown || e2e_fail "no play screen after a key"
  cp "$E2E_TMP/polled.png" "$E2E_TMP/play.png"
  read -r ax ay <<<"$(e2e_away "$E2E_TMP/play.png")"
  e2e_fire $((ax - 19)) $((ay - 19))
  faults_wait_shot 10 faults_beams "$E2E_TMP/play.png" || e2e_fail "no beams on the screen"
  threads="$(faults_audio_threads "$E2E_PID")"
  if [ "$sound" = off ]; then
    e2e_expect "audio threads with --sound=off" "$threads" 0
  else
    [ "$threads" -ge 1 ] || e2e_fail "no audio output open while the fm shot sounds"
  fi
  echo "ok: --sound=$sound: $threads audio threads while the shot sounds"
  xdotool key alt+F4
  faults_expect_end "closing during a shot"
done
e2e_stop_x

echo "== 2560 x 1600: --scale 3"
e2e_start_x 2560x1600
start_game --scale 3
expect_window 1920 1440 "--scale 3"
xdotool key alt+F4
faults_expect_end "closing the window"
echo "PASS"
