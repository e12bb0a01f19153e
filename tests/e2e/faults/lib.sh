# SPDX-License-Identifier: GPL-2.0-or-later
# shellcheck shell=bash
# tests/e2e/faults/lib.sh - shell helpers for the real game's runs (the host
# faults, play, sound capture, the figures): the audio set-up (none at all, or
# a null sink on a sound server), starting the game, aiming and firing,
# reading its screens, the status line and the markers off screenshots, and
# the process's CPU and memory. Source it from a bash script after
# tests/e2e/lib.sh, then call faults_begin WxH (or e2e_begin).
#
#   e2e_fire AX AY              aim box corner at (AX, AY); once the markers show it, the
#                               left button clicked; E2E_CLICKED is the wall time
#                               (date +%s%N) the press was sent to the X server
#   e2e_field_pixels FILE       "X Y RRGGBB" of each play-field pixel not background
#   e2e_target FILE             "X Y" of a target pixel a shot hits, aim in bounds
#   e2e_away FILE               "X Y" of an aim point on plain field, far from the target
#   e2e_counters FILE           "LASERS TARGETS": pixel signatures of the two counters
#   faults_begin WxH            e2e_begin, faults_audio, then Xvfb + openbox of that size
#   faults_no_audio             no PulseAudio, ALSA or JACK device can be opened
#   faults_start GAME           runs GAME, waits for its full-screen window and the whole
#                               title; sets WIN and the surface's layout (E2E_SCALE,
#                               E2E_OX, E2E_OY)
#   faults_start_play GAME      faults_start, then a key leaves the title; the whole play
#                               screen's shot is in $E2E_TMP/play.png
#   FAULTS_KEYS                 1,000 keys of ten kinds (letters, digits, keys without a
#                               character, extended keys; no Esc, no Ctrl+Break)
#   faults_tips FILE            "BX RY": bottom marker's tip column, right marker's tip row
#   faults_tips_are FILE "BX RY"   true when the markers' tips read so
#   faults_wait_tips "BX RY" SEC   waits until they do; false after SEC
#   faults_crater FILE X Y      true when a crater is drawn at (X, Y)
#   faults_wait_crater X Y SEC  waits for the crater at (X, Y); false after SEC
#   faults_wait_shot SEC CHECK [ARGS]   surface shots until CHECK SHOT ARGS holds; the
#                               last shot is in $E2E_TMP/polled.png
#   faults_wait_steady SEC CHECK [ARGS] the same, and the shot equal to the one before it:
#                               the screen drawn whole and at rest
#   faults_holds SEC CHECK [ARGS]   surface shots for SEC; false at the first one for
#                               which CHECK SHOT ARGS fails
#   faults_title_shown FILE, faults_play_shown FILE   the title, the play screen
#   faults_beams FILE REF       true when FILE shows more beam colour than REF
#   faults_lasers_not FILE SIG  true when the lasers counter's signature is not SIG
#   faults_alive WHEN           fails unless the game still runs
#   faults_expect_end HOW [SEC] waits for the end: exit code 0, nothing printed
#   faults_cpu_by_thread PID SECONDS LABEL   CPU use in % of one core over SECONDS,
#                               in all and per thread, and the wakes a second (the
#                               threads' voluntary context switches), as "figure:" lines
#   faults_hwm PID              peak resident memory (VmHWM) in kB
#   faults_audio_threads PID    how many audio output threads the process runs (SDL's
#                               device or the PulseAudio stream's)
#   faults_cpu_under PID SECONDS LABEL MAX   faults_cpu_by_thread, failing when the
#                               total reaches MAX %
#   faults_shot_heard RAW       the shot's ten tones in recording RAW, at their spacing
#                               and length and without a dropout (tones.py); prints
#                               its figures
#   faults_hit_and_miss PLAY    on the play screen shot PLAY: a hit (blast, new target,
#                               both counters) and a miss (crater, a laser spent)
#   faults_shot_on_time X Y BUDGET   fires at aim point (X, Y) and fails unless the shot
#                               ends within BUDGET s and takes its full 15 s
#   faults_record_shot X Y RAW WHAT   records the sink (record.py) into RAW while a shot
#                               at aim point (X, Y) is fired and ends; fails unless it is
#                               heard (WHAT names it); RAW.loud holds its first sound's time
#   faults_blocks_exact         true when the picture is the surface in whole SCALE blocks
#   faults_audio                no device, or a null sink on E2E_SERVER when FAULTS_AUDIO=pulse
#                               (FAULTS_AUDIO=pipewire: on PipeWire; FAULTS_AUDIO=stock: the
#                               machine's sound set-up as it is, but a private XDG_RUNTIME_DIR)
#   faults_screen_is FILE BG TEXT Y   true when the background is BG and row Y on holds
#                               TEXT colour
#   faults_prize_shown FILE, faults_game_over_shown FILE, faults_title_again FILE
#                               which screen is up
#
# Only processes started here are ever stopped, each by its own id.

# shellcheck disable=SC2034  # WIN and E2E_CLICKED are for the scripts that source this
E2E_CLICKED=0
WIN=""
FAULTS_KEYS=()
for _ in $(seq 100); do FAULTS_KEYS+=(a z 1 0 space F5 Left Down Home Delete); done

# --- The play screen: aiming, firing, the field and the counters -------------

# The aim point is the aim box's corner plus 19. The click waits until the
# markers stand at the new position (their tips at the corner plus 19 and 20):
# the play loop has read it, and fires there.
e2e_fire() {
  e2e_point "$1" "$2"
  faults_wait_tips "$(($1 + 19)) $(($2 + 20))" 10 ||
    e2e_fail "the markers did not follow the pointer to ($1, $2): $(faults_tips "$E2E_TMP/polled.png")"
  # Held as a hand holds it.
  E2E_CLICKED="$(python3 "$(dirname "${BASH_SOURCE[0]}")/../press.py" 1 0.1)" || e2e_fail "the click was not sent"
}

# The play field lies left of the right strip, between the status bar and
# the bottom strip; its background is index 0, shown blue.
e2e_field_pixels() {
  convert "$1" -crop 616x425+0+31 +repage -depth 8 txt:- |
    awk -F'[ ,:]+' 'NR > 1 && $0 !~ /#0000AA/ {
      match($0, /#[0-9A-F]{6}/); print $1, $2 + 31, substr($0, RSTART + 1, 6) }'
}

# A pixel of the target that counts as a hit (not dark grey, light blue or
# white), with its aim box corner inside the aim bounds, nearest the middle.
e2e_target() {
  e2e_field_pixels "$1" | awk '$3 != "555555" && $3 != "5555FF" && $3 != "FFFFFF" {
      ax = $1 - 19; ay = $2 - 19
      if (ax > 10 && ax < 570 && ay > 36 && ay < 410) { n++; x[n] = $1; y[n] = $2; sx += $1; sy += $2 } }
    END { if (n == 0) exit 1; cx = sx / n; cy = sy / n; best = 1e9
      for (i = 1; i <= n; i++) { d = (x[i] - cx) ^ 2 + (y[i] - cy) ^ 2; if (d < best) { best = d; bx = x[i]; by = y[i] } }
      print bx, by }'
}

# An aim point in the field's quarter farthest from everything drawn on it.
e2e_away() {
  e2e_field_pixels "$1" | awk '{ sx += $1; sy += $2; n++ }
    END { if (n == 0) { print 150, 130; exit } cx = sx / n; cy = sy / n
      print (cx < 300 ? 450 : 150), (cy < 240 ? 330 : 130) }'
}

e2e_counters() {
  local c
  for c in 420 590; do
    convert "$1" -crop "40x8+$c+12" +repage -depth 8 txt:- | md5sum | cut -c1-8
  done | paste -sd ' '
}

# --- The real game: start, screens, shots, the process --------------------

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

# The title on surface shot FILE: the blue field and the yellow title, its
# controls line in grey (drawn last) beneath.
faults_title_shown() {
  [ "$(e2e_pixel "$1" 2 100)" = "#0000AA" ] &&
    [ "$(e2e_count_color "$1" 0 130 640 100 FFFF55)" -gt 500 ] &&
    [ "$(e2e_count_color "$1" 0 440 640 40 AAAAAA)" -gt 100 ]
}

# The play screen on surface shot FILE: the dark grey status bar and both markers.
faults_play_shown() {
  [ "$(e2e_pixel "$1" 200 5)" = "#555555" ] &&
    case "$(faults_tips "$1")" in *none*) false ;; esac
}

faults_start() {
  e2e_run "$E2E_TMP/out" "$1"
  WIN="$(e2e_wait_window Vantrel 15)" || e2e_fail "no window titled Vantrel"
  e2e_wait_at "$WIN" "0 0 $E2E_SCREEN_W $E2E_SCREEN_H" 10 ||
    e2e_fail "not full screen: $(e2e_geometry "$WIN")"
  e2e_layout "$WIN"
  faults_wait_steady 15 faults_title_shown || e2e_fail "no title screen"
}

faults_start_play() {
  faults_start "$1"
  xdotool key a
  faults_wait_steady 15 faults_play_shown || e2e_fail "no play screen after a key"
  cp "$E2E_TMP/polled.png" "$E2E_TMP/play.png"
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

# faults_wait_steady SECONDS CHECK [ARGS...]: like faults_wait_shot, but also
# until the shot is the same as the one before it, so that a screen caught
# half drawn is not taken for the whole.
faults_wait_steady() {
  local seconds="$1"
  shift
  : >"$E2E_TMP/steady.sum"
  faults_wait_shot "$seconds" faults_steady "$@"
}
faults_steady() {
  local file="$1" check="$2" sum
  shift 2
  sum="$(convert "$file" rgb:- | md5sum)"
  [ "$sum" = "$(cat "$E2E_TMP/steady.sum")" ] && "$check" "$file" "$@" && return 0
  echo "$sum" >"$E2E_TMP/steady.sum"
  return 1
}

# faults_holds SECONDS CHECK [ARGS...]: a surface shot every half second for
# SECONDS, $E2E_TMP/held.png, each one checked; false at the first for which
# `CHECK held.png ARGS...` fails. For what must not happen, which no single
# moment can show.
faults_holds() {
  local tries=$(($1 * 2)) check="$2"
  shift 2
  while :; do
    e2e_surface_shot "$E2E_TMP/held.png"
    "$check" "$E2E_TMP/held.png" "$@" || return 1
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 0
    sleep 0.5
  done
}

faults_wait_crater() { faults_wait_shot "$3" faults_crater "$1" "$2"; }

# The beams are light red; a target may hold some of that colour too, so the
# count is against a shot of the same screen before the shot.
faults_beams() {
  [ "$(e2e_count_color "$1" 0 0 640 480 FF5555)" -gt "$(e2e_count_color "$2" 0 0 640 480 FF5555)" ]
}

faults_lasers_not() { [ "$(e2e_counters "$1" | cut -d' ' -f1)" != "$2" ]; }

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

faults_cpu_under() {
  local lines
  lines="$(faults_cpu_by_thread "$1" "$2" "$3")"
  echo "$lines"
  echo "$lines" | awk -v max="$4" 'NR == 1 { sub(/ %$/, ""); exit !($NF + 0 < max) }' ||
    e2e_fail "$3: not under $4 % of a core"
}

faults_shot_heard() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/../tones.py" "$1"
}

# faults_hit_and_miss PLAY: on the play screen whose surface shot is PLAY,
# as a player would: finds the target, aims there and fires, sees the blast,
# the new target and both counters change; then misses on plain field and
# sees the crater, a laser spent and the targets left. Aims and fires with
# e2e_fire and reads the screen with e2e_surface_shot, which a host's cases
# may define anew (the Wayland ones do).
faults_hit_and_miss() {
  local play="$1" tx ty before_lasers before_targets near_old after_lasers after_targets
  local mx my miss_lasers miss_targets
  # The target: its pixels that a shot hits (not dark grey hubs, not hatch gaps),
  # with the aim box's corner inside the aim bounds; the one nearest its middle.
  [ -n "$(e2e_field_pixels "$play")" ] || e2e_fail "no target on the field"
  read -r tx ty <<<"$(e2e_target "$play")"
  # The original may place a target wholly above the aim's reach (a
  # helicopter at y 50-51, a boat at 50-53): the failure tells its extent.
  [ -n "${tx:-}" ] || e2e_fail "target out of the aim's reach: its pixels span $(e2e_field_pixels "$play" |
    awk '{ if (NR == 1 || $1 < x0) x0 = $1; if ($1 > x1) x1 = $1; if (NR == 1 || $2 < y0) y0 = $2; if ($2 > y1) y1 = $2 }
      END { printf "x %d-%d, y %d-%d", x0, x1, y0, y1 }'); an aim point reaches x 30-588, y 56-428"
  echo "target pixel at $tx $ty"
  read -r before_lasers before_targets <<<"$(e2e_counters "$play")"

  # Hit: 15 s of beams, then the blast for 6.4 s, then a new target. The blast's
  # stars change most of the square around the aim point, which the beams,
  # there only at their last step and thin, do not.
  e2e_fire $(( tx - 19 )) $(( ty - 19 ))
  faults_wait_shot 40 faults_blast_drawn "$play" "$tx" "$ty" || e2e_fail "no blast drawn around the aim point"
  echo "ok: blast drawn around the aim point"
  # The status line shows the new counters once the new target is drawn.
  faults_wait_shot 20 faults_lasers_not "$before_lasers" || e2e_fail "the hit cost no laser"
  cp "$E2E_TMP/polled.png" "$E2E_TMP/play2.png"
  e2e_field_pixels "$E2E_TMP/play2.png" >"$E2E_TMP/target2"
  near_old=$(awk -v x="$tx" -v y="$ty" '($1 - x) ^ 2 + ($2 - y) ^ 2 < 400' "$E2E_TMP/target2" | wc -l)
  e2e_expect "hit target cleared away" "$near_old" 0
  e2e_expect "new target drawn" "$(( $(wc -l <"$E2E_TMP/target2") > 20 ))" 1
  read -r after_lasers after_targets <<<"$(e2e_counters "$E2E_TMP/play2.png")"
  e2e_expect "lasers counter changed" "$([ "$after_lasers" != "$before_lasers" ] && echo yes)" yes
  e2e_expect "targets counter changed" "$([ "$after_targets" != "$before_targets" ] && echo yes)" yes

  # Miss: aim at plain background far from the new target; a crater stays.
  read -r mx my <<<"$(e2e_away "$E2E_TMP/play2.png")"
  e2e_fire $(( mx - 19 )) $(( my - 19 ))
  faults_wait_crater "$mx" "$my" 40 || e2e_fail "no crater at the aim point"
  # The status line follows the crater.
  faults_wait_shot 10 faults_lasers_not "$after_lasers" || e2e_fail "the miss cost no laser"
  cp "$E2E_TMP/polled.png" "$E2E_TMP/play3.png"
  e2e_expect "crater at the aim point" "$(e2e_pixel "$E2E_TMP/play3.png" "$mx" "$my")" "#555555"
  e2e_expect "crater rim" "$(( $(e2e_count_color "$E2E_TMP/play3.png" $(( mx - 10 )) $(( my - 10 )) 21 21 5555FF) > 10 ))" 1
  read -r miss_lasers miss_targets <<<"$(e2e_counters "$E2E_TMP/play3.png")"
  e2e_expect "a miss costs a laser" "$([ "$miss_lasers" != "$after_lasers" ] && echo yes)" yes
  e2e_expect "a miss leaves the targets" "$miss_targets" "$after_targets"
}

# faults_blast_drawn SHOT REF X Y: the 61 x 61 square round (X, Y) of SHOT
# differs from REF's in more than 500 pixels.
faults_blast_drawn() {
  local box="61x61+$(($3 - 30))+$(($4 - 30))"
  [ "$(e2e_differ "$1[$box]" "$2[$box]")" -gt 500 ]
}

# Fires with the aim point at (X, Y), on plain field, and waits at most
# BUDGET seconds for the crater: the shot must take its ten steps of
# 250 + 1250 ms, which a silent sound path waits out as a heard one does.
faults_shot_on_time() {
  local x="$1" y="$2" budget="$3" fired took
  e2e_fire $((x - 19)) $((y - 19))
  fired=$(date +%s%N)
  faults_wait_crater "$x" "$y" "$budget" || e2e_fail "the shot did not end"
  took=$((($(date +%s%N) - fired) / 1000000))
  echo "shot ended after $took ms"
  e2e_expect "the shot took its 15 s" "$((took >= 14500))" 1
}

faults_record_shot() {
  local x="$1" y="$2" raw="$3" what="$4"
  python3 "$(dirname "${BASH_SOURCE[0]}")/../record.py" "$raw" &
  E2E_REC_PID=$!
  e2e_wait_file "$raw" 10 || e2e_fail "nothing recorded"
  e2e_fire $((x - 19)) $((y - 19))
  faults_wait_crater "$x" "$y" 40 || e2e_fail "the shot $what did not end"
  sleep 1  # the last tone's release, played and recorded
  e2e_stop_pids "$E2E_REC_PID"
  E2E_REC_PID=""
  [ -s "$raw.loud" ] || e2e_fail "the shot $what was not heard"
  faults_shot_heard "$raw" || e2e_fail "the shot $what"
}

# "name ticks" for each thread of the process, from /proc/PID/task/*/stat.
faults_thread_ticks() {
  local t
  for t in /proc/"$1"/task/*; do
    echo "$(tr ' ' '_' <"$t/comm") $(awk '{ print $14 + $15 }' "$t/stat" 2>/dev/null)"
  done
}

# "name switches" for each thread of the process: the times it went to sleep
# (voluntary_ctxt_switches in /proc/PID/task/*/status), one for each wake.
faults_thread_wakes() {
  local t
  for t in /proc/"$1"/task/*; do
    echo "$(tr ' ' '_' <"$t/comm") $(awk '/^voluntary_ctxt_switches:/ { print $2 }' "$t/status" 2>/dev/null)"
  done
}

# faults_cpu_by_thread PID SECONDS LABEL: user plus system time of the
# process's threads (fields 14 and 15 of their stat, in clock ticks) against
# the wall clock over SECONDS, as two "figure:" lines: the total, and each
# thread's share (threads of one name summed); then a third, the wakes a
# second of all the threads with each one's (LABEL's "cpu" made "wakes").
faults_cpu_by_thread() {
  local pid="$1" seconds="$2" label="$3" before after wakes0 wakes1 hz w0 w1
  hz="$(getconf CLK_TCK)"
  before="$(faults_thread_ticks "$pid")"
  wakes0="$(faults_thread_wakes "$pid")"
  w0="$(date +%s%N)"
  sleep "$seconds"
  after="$(faults_thread_ticks "$pid")"
  wakes1="$(faults_thread_wakes "$pid")"
  w1="$(date +%s%N)"
  awk -v hz="$hz" -v w="$((w1 - w0))" -v label="$label" '
    FNR == NR { a[$1] += $2; next } { b[$1] += $2 }
    END { for (k in b) { d = b[k] - a[k]; total += d; part = part sprintf(", %s %.2f", k, 100 * d / hz / (w / 1e9)) }
      printf "figure: %s: %.2f %%\nfigure: %s by thread: %s\n", label, 100 * total / hz / (w / 1e9), label, substr(part, 3) }' \
    <(echo "$before") <(echo "$after")
  awk -v w="$((w1 - w0))" -v label="wakes ${label#cpu }" '
    FNR == NR { a[$1] += $2; next } { b[$1] += $2 }
    END { for (k in b) { d = b[k] - a[k]; total += d; part = part sprintf(", %s %.1f", k, d / (w / 1e9)) }
      printf "figure: %s: %.1f a second (%s)\n", label, total / (w / 1e9), substr(part, 3) }' \
    <(echo "$wakes0") <(echo "$wakes1")
}

faults_hwm() {
  awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"
}

faults_audio_threads() {
  cat /proc/"$1"/task/*/comm 2>/dev/null | grep -c '^SDLAudio\|^VantrelAudio'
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

# The sound as FAULTS_AUDIO asks: "pulse" for a null sink on the sound
# server E2E_SERVER names (as a desktop has), "pipewire" for one on PipeWire,
# anything else for no device at all.
faults_audio() {
  case "${FAULTS_AUDIO:-none}" in
    pulse | pipewire)
      [ "$FAULTS_AUDIO" = pulse ] || E2E_SERVER=pipewire
      e2e_start_server || e2e_fail "the sound server ($E2E_SERVER) did not start: $(e2e_server_log)"
      ;;
    stock)
      export XDG_RUNTIME_DIR="$E2E_TMP/xdg"
      [ -d "$XDG_RUNTIME_DIR" ] || mkdir -m 0700 "$XDG_RUNTIME_DIR"
      ;;
    *) faults_no_audio ;;
  esac
}

# The start of every run: the scratch folder and clean-up, the sound as
# FAULTS_AUDIO asks, and a private X server of size WxH.
faults_begin() {
  e2e_begin
  faults_audio
  e2e_start_x "$1"
}

# True when surface shot FILE's background at (5, 100) is RRGGBB and its band
# of rows Y to Y + 99 holds more than 300 pixels of text colour TEXT.
faults_screen_is() {
  [ "$(e2e_pixel "$1" 5 100)" = "#$2" ] &&
    [ "$(e2e_count_color "$1" 0 "$4" 640 100 "$3")" -gt 300 ]
}
faults_prize_shown() { faults_screen_is "$1" 5555FF FFFF55 200; }
faults_game_over_shown() { faults_screen_is "$1" 000000 FF55FF 200; }
faults_title_again() { faults_screen_is "$1" 0000AA FFFF55 130; }
