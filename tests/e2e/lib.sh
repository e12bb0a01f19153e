# SPDX-License-Identifier: GPL-2.0-or-later
# shellcheck shell=bash
# tests/e2e/lib.sh - shell helpers for end-to-end runs under Xvfb: a private X
# display with a window manager, a program run in the background, windows,
# screenshots and pixels, the 640 x 480 surface as a window shows it, and the
# sound servers a desktop carries (a private PulseAudio or PipeWire with a
# null sink). Source it from a bash script, then call e2e_begin. The real
# game's runs build on it with tests/e2e/faults/lib.sh.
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

# e2e_differ A B [DIFF]: how many pixels of picture A differ from B in any
# colour ("-" reads one of them from standard input), or ImageMagick's own
# words when it could not compare them; DIFF, if given, gets the picture of
# the difference. Counted here, not by compare's AE metric: ImageMagick 7
# counts a pixel by the share of its channels that differ.
e2e_differ() {
  local a="$1" b="$2" out
  [ -z "${3:-}" ] || compare "$a" "$b" "$3" >/dev/null 2>&1
  out="$(convert "$a" -alpha off "$b" -alpha off -compose difference -composite -separate \
    -evaluate-sequence max -threshold 0 -precision 12 -format '%[fx:round(mean * w * h)]' info: 2>&1)"
  printf '%s\n' "$out"
}

# e2e_same A B [-fuzz P]: the two pictures are the same, pixel for pixel (or
# within P). ImageMagick 6 prints "0" for no difference, 7 "0 (0)".
e2e_same() {
  local out
  out="$(compare -metric AE "${@:3}" "$1" "$2" null: 2>&1)"
  [ "${out%% *}" = 0 ]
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

