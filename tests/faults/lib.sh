# tests/faults/lib.sh - helpers for the host-fault runs of the real game under
# Xvfb: the audio set-up (none at all, or a PulseAudio null sink), starting the
# game, the surface as the screen shows it, aiming and firing, reading the
# status line and markers off screenshots, and the process's CPU and memory.
# Source it from a bash script (it sources tests/e2e/lib.sh, whose helpers for
# the surface on the screen it uses), then call faults_begin WxH.
#
#   faults_begin WxH            e2e_begin, faults_audio, then Xvfb + openbox of that size
#   faults_no_audio             no PulseAudio, ALSA or JACK device can be opened
#   faults_start GAME           runs GAME, waits for its window and title; sets WIN and
#                               the surface's layout (E2E_SCALE, E2E_OX, E2E_OY)
#   faults_start_play GAME      faults_start, then a key leaves the title; the play
#                               screen's shot is in $E2E_TMP/play.png
#   FAULTS_KEYS                 1,000 keys of ten kinds (letters, digits, keys without a
#                               character, extended keys; no Esc, no Ctrl+Break)
#   faults_tips FILE            "BX RY": bottom marker's tip column, right marker's tip row
#   faults_tips_are FILE "BX RY"   true when the markers' tips read so
#   faults_wait_tips "BX RY" SEC   waits until they do; false after SEC
#   faults_crater FILE X Y      true when a crater is drawn at (X, Y)
#   faults_wait_crater X Y SEC  waits for the crater at (X, Y); false after SEC
#   faults_wait_shot SEC CHECK [ARGS]   surface shots until CHECK SHOT ARGS holds
#   faults_alive WHEN           fails unless the game still runs
#   faults_expect_end HOW [SEC] waits for the end: exit code 0, nothing printed
#   faults_cpu_by_thread PID SECONDS LABEL   CPU use in % of one core over SECONDS,
#                               in all and per thread, as "figure:" lines
#   faults_hwm PID              peak resident memory (VmHWM) in kB
#   faults_audio_threads PID    how many SDL audio threads the process runs
#   faults_blocks_exact         true when the picture is the surface in whole SCALE blocks
#   faults_audio                no device, or a PulseAudio sink when FAULTS_AUDIO=pulse
#   faults_screen_is BG TEXT Y  true when the background is BG and row Y on holds TEXT colour
#   faults_prize_shown, faults_game_over_shown, faults_title_again   which screen is up

# shellcheck shell=bash source=../e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

WIN=""
FAULTS_KEYS=()
for _ in $(seq 100); do FAULTS_KEYS+=(a z 1 0 space F5 Left Down Home Delete); done

# Every audio back end SDL might try is pointed at nothing: no PulseAudio
# server (and none spawned), an ALSA configuration with no device at all, no
# JACK server started. The game must then run silent and print nothing.
faults_no_audio() {
  unset SDL_AUDIODRIVER AUDIODEV
  export XDG_RUNTIME_DIR="$E2E_TMP/xdg"
  [ -d "$XDG_RUNTIME_DIR" ] || mkdir -m 0700 "$XDG_RUNTIME_DIR"
  export PULSE_SERVER="unix:$E2E_TMP/no-pulse-here"
  printf 'autospawn = no\n' >"$E2E_TMP/pulse-client.conf"
  export PULSE_CLIENTCONFIG="$E2E_TMP/pulse-client.conf"
  : >"$E2E_TMP/asound.conf"
  export ALSA_CONFIG_PATH="$E2E_TMP/asound.conf"
  export JACK_NO_START_SERVER=1
}

faults_title_shown() {
  import -window root "$E2E_TMP/probe.png" 2>/dev/null &&
    [ "$(e2e_pixel "$E2E_TMP/probe.png" "$((E2E_OX + 2 * E2E_SCALE))" "$((E2E_OY + 100 * E2E_SCALE))")" = "#0000AA" ] &&
    [ "$(e2e_count_color "$E2E_TMP/probe.png" "$E2E_OX" "$((E2E_OY + 130 * E2E_SCALE))" \
      "$((640 * E2E_SCALE))" "$((100 * E2E_SCALE))" FFFF55)" -gt 500 ]
}

faults_start() {
  e2e_run "$E2E_TMP/out" "$1"
  WIN="$(e2e_wait_window Vantrel 15)" || e2e_fail "no window titled Vantrel"
  e2e_until 5 sh -c "xwininfo -id $WIN | grep -q 'Map State: IsViewable'" || true
  sleep 0.5  # until the window manager has made it full screen
  e2e_layout "$WIN"
  e2e_until 15 faults_title_shown || e2e_fail "no title screen"
  sleep 0.5  # the title's last text
}

faults_start_play() {
  faults_start "$1"
  xdotool key a
  sleep 1
  e2e_surface_shot "$E2E_TMP/play.png"
}

# The markers' tips: the first white pixel of row 459 (bottom strip) and of
# column 619 (right strip).
faults_tips() {
  local bx ry
  bx="$(convert "$1" -crop 640x1+0+459 +repage -depth 8 txt:- |
    awk -F'[ ,:]+' 'NR > 1 && /#FFFFFF/ { print $1; exit }')"
  ry="$(convert "$1" -crop 1x425+619+31 +repage -depth 8 txt:- |
    awk -F'[ ,:]+' 'NR > 1 && /#FFFFFF/ { print $2 + 31; exit }')"
  echo "${bx:-none} ${ry:-none}"
}

faults_crater() {
  [ "$(e2e_pixel "$1" "$2" "$3")" = "#555555" ] &&
    [ "$(e2e_count_color "$1" $(($2 - 10)) $(($3 - 10)) 21 21 5555FF)" -gt 10 ]
}

# faults_wait_shot SECONDS CHECK [ARGS...]: takes a surface shot every half
# second, $E2E_TMP/polled.png, until `CHECK polled.png ARGS...` is true; false
# after SECONDS.
faults_wait_shot() {
  local tries=$(($1 * 2)) check="$2"
  shift 2
  while [ "$tries" -gt 0 ]; do
    e2e_surface_shot "$E2E_TMP/polled.png"
    "$check" "$E2E_TMP/polled.png" "$@" && return 0
    sleep 0.5
    tries=$((tries - 1))
  done
  return 1
}

faults_wait_crater() { faults_wait_shot "$3" faults_crater "$1" "$2"; }

faults_tips_are() { [ "$(faults_tips "$1")" = "$2" ]; }
faults_wait_tips() { faults_wait_shot "${2:-10}" faults_tips_are "$1"; }

faults_alive() {
  kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended $1 ($(cat "$E2E_TMP/out.err"))"
}

faults_expect_end() {
  local how="$1"
  e2e_wait_exit "${2:-10}"
  e2e_expect "exit code after $how" "$E2E_RC" 0
  e2e_expect "standard output after $how" "$(cat "$E2E_TMP/out")" ""
  e2e_expect "standard error after $how" "$(cat "$E2E_TMP/out.err")" ""
}

# "name ticks" for each thread of the process, from /proc/PID/task/*/stat.
faults_thread_ticks() {
  local t
  for t in /proc/"$1"/task/*; do
    echo "$(tr ' ' '_' <"$t/comm") $(awk '{ print $14 + $15 }' "$t/stat" 2>/dev/null)"
  done
}

# faults_cpu_by_thread PID SECONDS LABEL: user plus system time of the
# process's threads (fields 14 and 15 of their stat, in clock ticks) against
# the wall clock over SECONDS, as two "figure:" lines: the total, and each
# thread's share (threads of one name summed).
faults_cpu_by_thread() {
  local pid="$1" seconds="$2" label="$3" before after hz w0 w1
  hz="$(getconf CLK_TCK)"
  before="$(faults_thread_ticks "$pid")"
  w0="$(date +%s%N)"
  sleep "$seconds"
  after="$(faults_thread_ticks "$pid")"
  w1="$(date +%s%N)"
  awk -v hz="$hz" -v w="$((w1 - w0))" -v label="$label" '
    FNR == NR { a[$1] += $2; next } { b[$1] += $2 }
    END { for (k in b) { d = b[k] - a[k]; total += d; part = part sprintf(", %s %.2f", k, 100 * d / hz / (w / 1e9)) }
      printf "figure: %s: %.2f %%\nfigure: %s by thread: %s\n", label, 100 * total / hz / (w / 1e9), label, substr(part, 3) }' \
    <(echo "$before") <(echo "$after")
}

faults_hwm() {
  awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"
}

faults_audio_threads() {
  cat /proc/"$1"/task/*/comm 2>/dev/null | grep -c '^SDLAudio'
}

# True when the picture on the screen is made of whole SCALE x SCALE blocks
# of one colour each: the surface scaled by nearest neighbour, nothing blended.
faults_blocks_exact() {
  local raw="$E2E_TMP/blocks.png" w=$((640 * E2E_SCALE)) h=$((480 * E2E_SCALE))
  e2e_shot "$raw"
  convert "$raw" -crop "${w}x${h}+$E2E_OX+$E2E_OY" +repage "$E2E_TMP/picture.png"
  [ "$(convert "$E2E_TMP/picture.png" rgb:- | md5sum)" = \
    "$(convert "$E2E_TMP/picture.png" -sample 640x480 -sample "${w}x${h}" rgb:- | md5sum)" ]
}

# The sound as FAULTS_AUDIO asks: "pulse" for a PulseAudio null sink (as a
# desktop has), anything else for no device at all.
faults_audio() {
  if [ "${FAULTS_AUDIO:-none}" = pulse ]; then
    e2e_start_pulse || e2e_fail "PulseAudio did not start"
  else
    faults_no_audio
  fi
}

# The start of every run: the scratch folder and clean-up, the sound as
# FAULTS_AUDIO asks, and a private X server of size WxH.
faults_begin() {
  e2e_begin
  faults_audio
  e2e_start_x "$1"
}

# True when the surface's background at (5, 100) is RRGGBB and the band of
# rows Y to Y + 99 holds more than 300 pixels of text colour TEXT.
faults_screen_is() {
  local file="$E2E_TMP/screen.png"
  e2e_surface_shot "$file" 2>/dev/null &&
    [ "$(e2e_pixel "$file" 5 100)" = "#$1" ] &&
    [ "$(e2e_count_color "$file" 0 "$3" 640 100 "$2")" -gt 300 ]
}
faults_prize_shown() { faults_screen_is 5555FF FFFF55 200; }
faults_game_over_shown() { faults_screen_is 000000 FF55FF 200; }
faults_title_again() { faults_screen_is 0000AA FFFF55 130; }
