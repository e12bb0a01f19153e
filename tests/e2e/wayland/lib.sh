# SPDX-License-Identifier: GPL-2.0-or-later
# shellcheck shell=bash
# tests/e2e/wayland/lib.sh - shell helpers for end-to-end runs on a private
# headless Wayland compositor: sway (wlroots' headless back end, the pixman
# renderer, no XWayland) run as an ordinary user, since it refuses root, with
# its own runtime folder (or GNOME's mutter, headless, on a session bus of its
# own); the program under test runs as the caller, with a
# runtime folder of its own and WAYLAND_DISPLAY naming the compositor's
# socket by its absolute path. Builds on tests/e2e/lib.sh (e2e_run,
# e2e_wait_exit, e2e_until, e2e_fail, e2e_expect, pixels).
#
#   wl_begin                     the tools needed, a scratch folder, the clean-up trap
#   wl_start_sway [WxH] [SCALE] [seat]
#                                sway with one output of that mode (640x480) and
#                                scale (1), on its stock input settings, or with
#                                "seat" a seat line that turns pointer locks on;
#                                sets WAYLAND_DISPLAY, XDG_RUNTIME_DIR (the
#                                caller's own) and WL_SWAYSOCK; DISPLAY unset
#   wl_start_weston              weston's headless back end instead, which offers no seat
#   wl_start_mutter [WxH]        GNOME's mutter instead, headless, with a virtual monitor
#                                of that mode (1920x1080), which offers no xdg-decoration
#   wl_mutter_input_start        a keyboard and pointer on mutter's seat (mutter_input.py,
#                                through its remote-desktop interface), driven by wl_pointer
#   wl_msg ARGS...               swaymsg on the compositor
#   wl_window                    prints "APP_ID FULLSCREEN_MODE X Y W H" of each window
#   wl_shot FILE                 the output as PNG, at its real pixels (grim)
#   wl_key KEY...                the keys pressed and released by a virtual keyboard
#   wl_pointer_start             a virtual pointer on the seat (pointer_client.c,
#                                at WL_POINTER_CLIENT)
#   wl_pointer CMD...            each command (pointer_client.c) sent and answered
#   wl_stop                      the compositor and the pointer ended
#
# Only processes started here are ever stopped, each by its own id.

# shellcheck source=../lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

WL_COMP_PID=""
WL_SWAYSOCK=""
WL_PTR_PID=""
WL_BUS_PID=""
WL_BUS_ADDR=""
WL_USER="${WL_USER:-nobody}"

wl_cleanup() {
  wl_stop
  e2e_cleanup
}

wl_begin() {
  e2e_need sway swaymsg grim wtype setpriv convert compare
  E2E_TMP="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-wl.XXXXXX")"
  [ -n "${E2E_KEEP:-}" ] && echo "scratch: $E2E_TMP" >&2
  chmod 0711 "$E2E_TMP"
  trap wl_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  # The program's own runtime folder: libpulse refuses one of another user's.
  mkdir -m 0700 "$E2E_TMP/run"
  export XDG_RUNTIME_DIR="$E2E_TMP/run"
  unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER VANTREL_DEBUG
}

# wl_compositor_runtime: the compositor's runtime folder, owned by its user.
wl_compositor_runtime() {
  local rt="$E2E_TMP/compositor"
  mkdir -m 0700 "$rt"
  chown "$WL_USER" "$rt"
  echo "$rt"
}

# wl_as_user CMD...: CMD in the background as WL_USER, in the compositor's
# runtime folder and a clean environment; sets WL_COMP_PID (setpriv execs, so
# the id is the compositor's own).
wl_as_user() {
  local rt="$1"
  shift
  setpriv --reuid="$WL_USER" --regid="$(id -g "$WL_USER")" --clear-groups \
    env -i PATH=/usr/bin:/bin HOME="$rt" XDG_RUNTIME_DIR="$rt" "$@" >"$rt/log" 2>&1 &
  WL_COMP_PID=$!
}

# wl_wait_socket RT: waits for the compositor's socket and names it in WAYLAND_DISPLAY.
wl_wait_socket() {
  local rt="$1" sock
  # shellcheck disable=SC2016  # expanded by the inner shell
  e2e_until 10 sh -c 'ls "$1"/wayland-[0-9] >/dev/null 2>&1' _ "$rt" ||
    { cat "$rt/log" >&2; e2e_fail "the compositor made no socket"; }
  for sock in "$rt"/wayland-[0-9]; do break; done
  export WAYLAND_DISPLAY="$sock"
}

wl_start_sway() {
  local mode="${1:-640x480}" scale="${2:-1}" seat="${3:-}" rt
  rt="$(wl_compositor_runtime)"
  cat >"$rt/config" <<CONFIG
xwayland disable
output HEADLESS-1 resolution $mode scale $scale
default_border none
CONFIG
  # sway 1.7 grants a client's pointer lock only on a seat that its config
  # names: any seat line does (a cursor theme, hiding the idle cursor), and
  # its stock config has none. This one says outright what it turns on.
  [ "$seat" = seat ] && echo "seat * pointer_constraint enable" >>"$rt/config"
  chown "$WL_USER" "$rt/config"
  wl_as_user "$rt" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$rt/config"
  wl_wait_socket "$rt"
  # shellcheck disable=SC2016
  e2e_until 10 sh -c 'ls "$1"/sway-ipc.*.sock >/dev/null 2>&1' _ "$rt" || e2e_fail "sway made no IPC socket"
  for WL_SWAYSOCK in "$rt"/sway-ipc.*.sock; do break; done
  e2e_until 10 wl_msg -t get_outputs || e2e_fail "sway does not answer"
}

wl_start_weston() {
  local rt
  rt="$(wl_compositor_runtime)"
  wl_as_user "$rt" weston --backend=headless-backend.so --no-config --socket=wayland-0
  wl_wait_socket "$rt"
}

wl_start_mutter() {
  local mode="${1:-1920x1080}" rt bus
  rt="$(wl_compositor_runtime)"
  # mutter asserts a session bus: one of the compositor user's own.
  bus="$(setpriv --reuid="$WL_USER" --regid="$(id -g "$WL_USER")" --clear-groups \
    env -i PATH=/usr/bin:/bin HOME="$rt" XDG_RUNTIME_DIR="$rt" dbus-daemon --session --address="unix:path=$rt/bus" --fork --print-address=1 --print-pid=1)" ||
    e2e_fail "no session bus for mutter"
  WL_BUS_PID="$(sed -n 2p <<<"$bus")"
  WL_BUS_ADDR="$(sed -n 1p <<<"$bus")"
  wl_as_user "$rt" DBUS_SESSION_BUS_ADDRESS="$WL_BUS_ADDR" \
    mutter --headless --wayland --no-x11 --virtual-monitor "$mode"
  wl_wait_socket "$rt"
}

wl_msg() {
  swaymsg -s "$WL_SWAYSOCK" "$@"
}

wl_window() {
  wl_msg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("app_id") is not None:
        r = n["rect"]
        print(n["app_id"], n.get("fullscreen_mode"), r["x"], r["y"], r["width"], r["height"])
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}

wl_shot() {
  grim -t png "$1" || e2e_fail "grim failed"
}

# wtype's keys are dropped unless a delay comes first.
wl_key() {
  local key
  for key in "$@"; do
    wtype -s 300 -k "$key" || e2e_fail "wtype failed"
  done
}

wl_pointer_start() {
  mkfifo "$E2E_TMP/pointer.in"
  "${WL_POINTER_CLIENT:?}" <"$E2E_TMP/pointer.in" >"$E2E_TMP/pointer.out" 2>&1 &
  WL_PTR_PID=$!
  exec 7>"$E2E_TMP/pointer.in"
  e2e_until 5 grep -q ok "$E2E_TMP/pointer.out" || e2e_fail "no virtual pointer: $(cat "$E2E_TMP/pointer.out")"
}

# The bus is the compositor user's alone: the client runs as that user. Its
# script is handed over as text, since that user may not be able to read the
# tree (a clone in a private folder).
wl_mutter_input_start() {
  local script
  script="$(cat "$(dirname "${BASH_SOURCE[0]}")/mutter_input.py")"
  mkfifo "$E2E_TMP/pointer.in"
  setpriv --reuid="$WL_USER" --regid="$(id -g "$WL_USER")" --clear-groups \
    env -i PATH=/usr/bin:/bin DBUS_SESSION_BUS_ADDRESS="$WL_BUS_ADDR" \
    /usr/bin/python3 -c "$script" \
    <"$E2E_TMP/pointer.in" >"$E2E_TMP/pointer.out" 2>&1 &
  WL_PTR_PID=$!
  exec 7>"$E2E_TMP/pointer.in"
  e2e_until 10 grep -q ok "$E2E_TMP/pointer.out" || e2e_fail "no input on mutter's seat: $(cat "$E2E_TMP/pointer.out")"
}

wl_pointer() {
  local cmd want
  for cmd in "$@"; do
    want=$(($(grep -c ok "$E2E_TMP/pointer.out") + 1))
    echo "$cmd" >&7
    # shellcheck disable=SC2016
    e2e_until 5 sh -c '[ "$(grep -c ok "$1")" -ge "$2" ]' _ "$E2E_TMP/pointer.out" "$want" ||
      e2e_fail "the virtual pointer did not take '$cmd'"
  done
}

wl_stop() {
  if [ -n "$WL_PTR_PID" ]; then
    exec 7>&-
    e2e_stop_pids "$WL_PTR_PID"
    WL_PTR_PID=""
  fi
  e2e_stop_pids "$WL_COMP_PID"
  WL_COMP_PID=""
  # Forked, so not this shell's child: stopped by its id, as told.
  [ -n "$WL_BUS_PID" ] && kill -TERM "$WL_BUS_PID" 2>/dev/null
  WL_BUS_PID=""
}
