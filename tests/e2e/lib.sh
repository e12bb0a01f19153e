# SPDX-License-Identifier: GPL-2.0-or-later
# tests/e2e/lib.sh - shell helpers for end-to-end runs under Xvfb: a private X
# display with a window manager, a program run in the background, windows,
# screenshots and pixels; and for the real game's runs, the audio set-up (none
# at all, or a PulseAudio null sink), starting the game, aiming and firing,
# reading the status line and markers off screenshots, and the process's CPU
# and memory. Source it from a bash script, then call e2e_begin (or
# faults_begin WxH).
#
#   e2e_need TOOL...                 skips the case (exit 77) when a program it needs is missing
#   e2e_begin                        the X tools needed, trap that cleans up on any exit
#   e2e_start_x [WxH]                Xvfb (default 640x480) + openbox; sets DISPLAY,
#                                    E2E_SCREEN_W and E2E_SCREEN_H
#   E2E_WM_STOCK=1                   openbox as Debian ships it, Print bound to scrot
#                                    (which saves into $E2E_TMP/wm); else without Print
#   e2e_stop_x                       stops both
#   e2e_run OUT PROGRAM [ARGS...]    starts PROGRAM in the background, stdout to OUT,
#                                    stderr to OUT.err; sets E2E_PID
#   e2e_wait_exit [SECONDS]          waits for E2E_PID; sets E2E_RC (124 on timeout)
#   e2e_wait_window TITLE [SECONDS]  prints the id of the visible window named TITLE
#   e2e_wait_geometry WIN W H [SECONDS]  waits until window WIN is W x H
#   e2e_wait_at WIN "X Y W H" [SECONDS]  waits until e2e_geometry WIN prints that
#   e2e_wait_file FILE [SECONDS]     waits until FILE exists and is not empty
#   e2e_wait_line FILE TEXT [SECONDS]    waits until FILE has a line starting with TEXT
#   e2e_wait_last FILE PREFIX LINE [SECONDS]  waits until the last line of FILE that
#                                    starts with PREFIX is LINE
#   e2e_geometry WIN                 prints "X Y W H" of the window on the screen
#   e2e_shot FILE                    screenshot of the whole screen (PNG)
#   e2e_pixel FILE X Y               prints the pixel as "#RRGGBB"
#   e2e_pixels FILE "X Y" ...        prints one "#RRGGBB" line per point (one read)
#   e2e_histogram FILE X Y W H      prints "COUNT RRGGBB" for each colour in the box
#   e2e_count_color FILE X Y W H RRGGBB  prints how many pixels of the box match
#   e2e_layout WIN                   where WIN shows the surface: sets E2E_SCALE (the
#                                    whole factor), E2E_OX, E2E_OY (surface pixel (0, 0))
#   e2e_surface_shot FILE            screenshot of the surface alone, one pixel per pixel
#   e2e_point X Y                    pointer over surface pixel (X, Y)
#   e2e_fire AX AY                   aim box corner at (AX, AY); once the markers show it,
#                                    the left button clicked; E2E_CLICKED is the wall
#                                    time (date +%s%N) the press was sent to the X server
#   e2e_field_pixels FILE            "X Y RRGGBB" of each play-field pixel not background
#   e2e_target FILE                  "X Y" of a target pixel a shot hits, aim in bounds
#   e2e_away FILE                    "X Y" of an aim point on plain field, far from the target
#   e2e_counters FILE                "LASERS TARGETS": pixel signatures of the two counters
#   e2e_start_pulse                  a private PulseAudio with a null sink "cap" that the
#                                    game plays into; false if it does not start
#   e2e_start_pipewire               the same on a private PipeWire stack (its own session
#                                    bus, pipewire, wireplumber, pipewire-pulse)
#   E2E_SERVER                       the sound server the cases start: pulse (the default)
#                                    or pipewire
#   e2e_need_server                  e2e_need for E2E_SERVER's programs, pactl, parec, python3
#   e2e_start_server, e2e_stop_server   starts or stops the server E2E_SERVER names
#   e2e_stop_pipewire_core           stops PipeWire's core alone, as when it crashes on a
#                                    desktop; e2e_start_pipewire brings it back
#   e2e_server_log                   the end of the server's logs, for a failure's message
#   e2e_fail MESSAGE                 prints "FAIL: MESSAGE" and exits 1
#   e2e_expect NAME GOT WANT         fails unless GOT equals WANT
#
# The real game's runs (the host faults, play, sound capture) start it with these:
#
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

# shellcheck disable=SC2034  # E2E_RC and E2E_TMP are for the scripts that source this
E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_PID=""
E2E_PA_PID=""
E2E_PW_PID=""
E2E_WP_PID=""
E2E_PP_PID=""
E2E_BUS_PID=""
E2E_SERVER="${E2E_SERVER:-pulse}"
E2E_REC_PID=""
E2E_RC=""
E2E_CLICKED=0
E2E_TMP=""
E2E_SCALE=1
E2E_OX=0
E2E_OY=0
E2E_SCREEN_W=0
E2E_SCREEN_H=0

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

e2e_expect() {
  if [ "$2" != "$3" ]; then
    e2e_fail "$1: got '$2', want '$3'"
  fi
  echo "ok: $1"
}

e2e_cleanup() {
  if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
    kill -KILL "$E2E_PID" 2>/dev/null
    wait "$E2E_PID" 2>/dev/null
  fi
  E2E_PID=""
  e2e_stop_x
  e2e_stop_pids "$E2E_REC_PID" "$E2E_PA_PID"
  E2E_REC_PID=""
  E2E_PA_PID=""
  e2e_stop_pipewire
  e2e_stop_pids "$E2E_BUS_PID"
  E2E_BUS_PID=""
  if [ -n "$E2E_TMP" ] && [ -z "${E2E_KEEP:-}" ]; then
    rm -rf "$E2E_TMP"
  fi
}

# Installs the clean-up trap and makes a scratch folder, E2E_TMP
# (kept, and named on stderr, when E2E_KEEP is set).
e2e_begin() {
  e2e_need Xvfb openbox xdotool xdpyinfo xprop xwininfo import convert compare
  E2E_TMP="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-e2e.XXXXXX")"
  [ -n "${E2E_KEEP:-}" ] && echo "scratch: $E2E_TMP" >&2
  trap e2e_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# e2e_need TOOL...: the case cannot run at all without these programs; when
# one is missing it ends as skipped (77), naming it.
e2e_need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
  done
}

# Waits until a command succeeds, polling every 50 ms; false after SECONDS.
e2e_until() {
  local seconds="$1"
  shift
  local tries=$((seconds * 20))
  while [ "$tries" -gt 0 ]; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
    tries=$((tries - 1))
  done
  return 1
}

# Xvfb picks a free display itself (-displayfd), so runs in parallel never clash.
e2e_start_x() {
  local size="${1:-640x480}"
  local fdfile="$E2E_TMP/display.$$"
  E2E_SCREEN_W="${size%x*}"
  E2E_SCREEN_H="${size#*x}"
  : >"$fdfile"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -nolisten unix-abstract 3>"$fdfile" \
    >/dev/null 2>&1 &
  E2E_XVFB_PID=$!
  e2e_until 10 test -s "$fdfile" || e2e_fail "Xvfb did not start"
  DISPLAY=":$(head -n 1 "$fdfile" | tr -d '[:space:]')"
  export DISPLAY
  e2e_until 10 xdpyinfo || e2e_fail "display $DISPLAY does not answer"
  e2e_start_wm
}

# openbox takes the display once it has claimed the window-manager selection
# and set _NET_SUPPORTING_WM_CHECK on the root window.
e2e_wm_ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

# Starts openbox on DISPLAY, with a private configuration folder so that it
# reads no user settings: the system's own, less its Print bindings, so that
# Print Screen reaches the program under test instead of a screenshot tool
# (with E2E_WM_STOCK, the system's own as it is). Its home is $E2E_TMP/wm,
# where the programs it starts write their files. On a loaded machine openbox
# can give up while the fresh server is still slow to answer; it is then
# started again, up to three times, and its own messages are shown if it
# never comes up.
e2e_start_wm() {
  local log="$E2E_TMP/openbox.log" try tries
  : >"$log"
  mkdir -p "$E2E_TMP/config/openbox" "$E2E_TMP/wm"
  if [ -n "${E2E_WM_STOCK:-}" ]; then
    cp /etc/xdg/openbox/rc.xml "$E2E_TMP/config/openbox/rc.xml"
  else
    perl -0pe 's#<keybind key="(A-)?Print">.*?</keybind>##gs' /etc/xdg/openbox/rc.xml \
      >"$E2E_TMP/config/openbox/rc.xml"
  fi
  for try in 1 2 3; do
    HOME="$E2E_TMP/wm" XDG_CONFIG_HOME="$E2E_TMP/config" openbox --sm-disable >>"$log" 2>&1 &
    E2E_WM_PID=$!
    tries=400 # 20 s at 50 ms
    while [ "$tries" -gt 0 ] && kill -0 "$E2E_WM_PID" 2>/dev/null; do
      e2e_wm_ready && return 0
      sleep 0.05
      tries=$((tries - 1))
    done
    e2e_wm_ready && return 0
    e2e_stop_pids "$E2E_WM_PID"
    echo "openbox attempt $try did not take the display" >>"$log"
  done
  cat "$log" >&2
  e2e_fail "openbox did not start"
}

# e2e_stop_pids PID...: ends each of our own background processes still running.
e2e_stop_pids() {
  local pid
  for pid in "$@"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill -TERM "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
  done
  return 0
}

e2e_stop_x() {
  e2e_stop_pids "$E2E_WM_PID" "$E2E_XVFB_PID"
  E2E_WM_PID=""
  E2E_XVFB_PID=""
}

e2e_run() {
  local out="$1"
  shift
  "$@" >"$out" 2>"$out.err" &
  E2E_PID=$!
}

e2e_wait_exit() {
  local seconds="${1:-10}"
  if ! e2e_until "$seconds" sh -c "! kill -0 $E2E_PID"; then
    kill -KILL "$E2E_PID" 2>/dev/null
    wait "$E2E_PID" 2>/dev/null
    E2E_PID=""
    E2E_RC=124
    return
  fi
  wait "$E2E_PID"
  E2E_RC=$?
  E2E_PID=""
}

e2e_wait_window() {
  local title="$1" seconds="${2:-10}"
  local tries=$((seconds * 20)) id
  while [ "$tries" -gt 0 ]; do
    id="$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.05
    tries=$((tries - 1))
  done
  return 1
}

e2e_geometry() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X/ {x = $NF}
    /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF}
    /^ *Height:/ {h = $NF}
    END {print x, y, w, h}'
}

e2e_wait_geometry() {
  local win="$1" w="$2" h="$3" seconds="${4:-5}"
  e2e_until "$seconds" sh -c "xwininfo -id $win | grep -q 'Width: $w\$' && xwininfo -id $win | grep -q 'Height: $h\$'"
}

e2e_wait_at() {
  local win="$1" want="$2" tries=$((${3:-5} * 20))
  while [ "$tries" -gt 0 ]; do
    [ "$(e2e_geometry "$win")" = "$want" ] && return 0
    sleep 0.05
    tries=$((tries - 1))
  done
  return 1
}

e2e_wait_file() {
  e2e_until "${2:-10}" test -s "$1"
}

e2e_wait_line() {
  local file="$1" text="$2" seconds="${3:-10}"
  e2e_until "$seconds" grep -q -- "^$text" "$file"
}

e2e_wait_last() {
  local file="$1" prefix="$2" line="$3" seconds="${4:-5}"
  # shellcheck disable=SC2016  # expanded by the inner shell, from its arguments
  e2e_until "$seconds" sh -c '[ "$(grep -- "^$2" "$1" | tail -n 1)" = "$3" ]' _ "$file" "$prefix" "$line"
}

e2e_shot() {
  import -window root "$1" || e2e_fail "screenshot failed"
}

e2e_pixel() {
  e2e_pixels "$1" "$2 $3"
}

# One convert run for many points: each point becomes a 1x1 crop, printed as hex.
e2e_pixels() {
  local file="$1"
  shift
  local args=() p x y
  for p in "$@"; do
    read -r x y <<<"$p"
    args+=("(" "$file" -crop "1x1+$x+$y" +repage ")")
  done
  convert "${args[@]}" -depth 8 -format '#%[hex:p{0,0}]\n' info:- |
    sed -E 's/^#(......).*/#\1/'
}

e2e_histogram() {
  local file="$1" x="$2" y="$3" w="$4" h="$5"
  convert "$file" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 -format %c histogram:info:- |
    sed -E 's/^ *([0-9]+):.*#([0-9A-Fa-f]{6}).*/\1 \2/' | tr 'a-f' 'A-F'
}

e2e_count_color() {
  local rgb
  rgb="$(echo "$6" | tr 'a-f' 'A-F')"
  e2e_histogram "$1" "$2" "$3" "$4" "$5" | awk -v c="$rgb" '$2 == c {n = $1} END {print n + 0}'
}

# --- The game's surface as the screen shows it -----------------------------

e2e_layout() {
  local wx wy ww wh
  read -r wx wy ww wh <<<"$(e2e_geometry "$1")"
  E2E_SCALE=$((ww / 640 < wh / 480 ? ww / 640 : wh / 480))
  [ "$E2E_SCALE" -ge 1 ] || e2e_fail "window too small for an exact picture: ${ww}x${wh}"
  E2E_OX=$((wx + (ww - 640 * E2E_SCALE) / 2))
  E2E_OY=$((wy + (wh - 480 * E2E_SCALE) / 2))
}

e2e_surface_shot() {
  local raw="$E2E_TMP/raw.png"
  e2e_shot "$raw"
  convert "$raw" -crop "$((640 * E2E_SCALE))x$((480 * E2E_SCALE))+$E2E_OX+$E2E_OY" +repage \
    -sample 640x480 "$1"
}

e2e_point() {
  xdotool mousemove $((E2E_OX + $1 * E2E_SCALE + E2E_SCALE / 2)) \
    $((E2E_OY + $2 * E2E_SCALE + E2E_SCALE / 2))
}

# The aim point is the aim box's corner plus 19. The click waits until the
# markers stand at the new position (their tips at the corner plus 19 and 20):
# the play loop has read it, and fires there.
e2e_fire() {
  e2e_point "$1" "$2"
  faults_wait_tips "$(($1 + 19)) $(($2 + 20))" 10 ||
    e2e_fail "the markers did not follow the pointer to ($1, $2): $(faults_tips "$E2E_TMP/polled.png")"
  # Held as a hand holds it.
  E2E_CLICKED="$(python3 "$(dirname "${BASH_SOURCE[0]}")/press.py" 1 0.1)" || e2e_fail "the click was not sent"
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

# --- Sound as a desktop carries it -------------------------------------------

e2e_start_pulse() {
  command -v pulseaudio >/dev/null && command -v pactl >/dev/null || return 1
  export XDG_RUNTIME_DIR="$E2E_TMP/xdg"
  [ -d "$XDG_RUNTIME_DIR" ] || mkdir -m 0700 "$XDG_RUNTIME_DIR"
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    --load="module-null-sink sink_name=cap rate=48000" --load=module-native-protocol-unix \
    >"$E2E_TMP/pulse.log" 2>&1 &
  E2E_PA_PID=$!
  e2e_until 10 pactl info
}

# PipeWire as Debian 12's desktops run it, private to the case: the core,
# then WirePlumber (its session manager, which keeps the default sink; it
# needs a session bus and quits when the core goes) and pipewire-pulse
# (PulseAudio's protocol on $XDG_RUNTIME_DIR/pulse/native), each with a log
# in E2E_TMP and its settings and saved state in E2E_TMP, so that nothing of
# the user's or of an earlier run is read. Then the null sink "cap", made the
# default. The bus is started once and kept when the server is stopped and
# started again, as a desktop's is. False if something does not start.
e2e_start_pipewire() {
  local bus
  command -v pipewire >/dev/null && command -v wireplumber >/dev/null &&
    command -v pipewire-pulse >/dev/null && command -v dbus-daemon >/dev/null &&
    command -v pactl >/dev/null || return 1
  export XDG_RUNTIME_DIR="$E2E_TMP/xdg"
  [ -d "$XDG_RUNTIME_DIR" ] || mkdir -m 0700 "$XDG_RUNTIME_DIR"
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  if [ -z "$E2E_BUS_PID" ]; then
    bus="$(dbus-daemon --session --address="unix:path=$XDG_RUNTIME_DIR/bus" --fork \
      --print-address=1 --print-pid=1)" || return 1
    DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p <<<"$bus")"
    export DBUS_SESSION_BUS_ADDRESS
    E2E_BUS_PID="$(sed -n 2p <<<"$bus")"
  fi
  mkdir -p "$E2E_TMP/pw-config" "$E2E_TMP/pw-state"
  local env=(env XDG_CONFIG_HOME="$E2E_TMP/pw-config" XDG_STATE_HOME="$E2E_TMP/pw-state")
  "${env[@]}" pipewire >>"$E2E_TMP/pipewire.log" 2>&1 &
  E2E_PW_PID=$!
  e2e_until 10 test -S "$XDG_RUNTIME_DIR/pipewire-0" || return 1
  "${env[@]}" wireplumber >>"$E2E_TMP/wireplumber.log" 2>&1 &
  E2E_WP_PID=$!
  # A pipewire-pulse that outlived the core serves again once it is back.
  if [ -z "$E2E_PP_PID" ] || ! kill -0 "$E2E_PP_PID" 2>/dev/null; then
    "${env[@]}" pipewire-pulse >>"$E2E_TMP/pipewire-pulse.log" 2>&1 &
    E2E_PP_PID=$!
  fi
  e2e_until 10 pactl info || return 1
  pactl load-module module-null-sink sink_name=cap rate=48000 channels=2 >/dev/null || return 1
  # The default is WirePlumber's to keep: it refuses until it has come up.
  e2e_until 10 pactl set-default-sink cap
}

# Stops the three servers, the PulseAudio one first; started again, the
# whole stack is as new.
e2e_stop_pipewire() {
  e2e_stop_pids "$E2E_PP_PID" "$E2E_WP_PID" "$E2E_PW_PID"
  E2E_PP_PID=""
  E2E_WP_PID=""
  E2E_PW_PID=""
}

# PipeWire's core alone goes, as when it crashes on a desktop: WirePlumber
# quits with it, and pipewire-pulse stays, taking connections it refuses
# until the core is back, its null sink gone. e2e_start_pipewire then starts
# the core and WirePlumber and makes the sink again.
e2e_stop_pipewire_core() {
  e2e_stop_pids "$E2E_PW_PID"
  E2E_PW_PID=""
  e2e_until 10 sh -c "! kill -0 $E2E_WP_PID" || e2e_stop_pids "$E2E_WP_PID"
  wait "$E2E_WP_PID" 2>/dev/null
  E2E_WP_PID=""
}

e2e_need_server() {
  case "$E2E_SERVER" in
    pulse) e2e_need pulseaudio ;;
    pipewire) e2e_need pipewire wireplumber pipewire-pulse dbus-daemon ;;
    *) e2e_fail "E2E_SERVER: no server '$E2E_SERVER' (pulse or pipewire)" ;;
  esac
  e2e_need pactl parec python3
}

e2e_start_server() {
  case "$E2E_SERVER" in
    pulse) e2e_start_pulse ;;
    pipewire) e2e_start_pipewire ;;
    *) return 1 ;;
  esac
}

e2e_stop_server() {
  case "$E2E_SERVER" in
    pulse)
      e2e_stop_pids "$E2E_PA_PID"
      E2E_PA_PID=""
      ;;
    pipewire) e2e_stop_pipewire ;;
  esac
}

e2e_server_log() {
  local f
  for f in "$E2E_TMP"/pulse.log "$E2E_TMP"/pipewire.log "$E2E_TMP"/wireplumber.log "$E2E_TMP"/pipewire-pulse.log; do
    [ -s "$f" ] && { echo "== $(basename "$f")"; tail -n 5 "$f"; }
  done
}

# --- The real game: start, screens, shots, the process --------------------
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
  python3 "$(dirname "${BASH_SOURCE[0]}")/tones.py" "$1"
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
  python3 "$(dirname "${BASH_SOURCE[0]}")/record.py" "$raw" &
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
