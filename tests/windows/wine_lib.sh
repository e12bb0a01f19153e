# SPDX-License-Identifier: GPL-2.0-or-later
# shellcheck shell=bash
# wine_lib.sh - shell helpers for running the Windows programs under wine on a
# private X display: a wine prefix of the run's own in a temporary folder,
# made once, and its wine server stopped and the prefix removed on exit.
# Source it from a bash script after tests/e2e/lib.sh, then call wine_begin.
#
#   wine_begin [WxH]       the tools needed, scratch folder, Xvfb + openbox, a new wine prefix
#   "${WINE[@]}" PROGRAM   runs a Windows program under wine (an array, so that
#                          it can follow timeout)
#   wine_settle            waits until every program of the prefix has ended
#   wine_shots [FIND_ARGS...]  the screenshots saved in the prefix's Pictures
#                          known folder, a line each, sorted
#   wine_esc_ends_game FILE  Esc held until the game's window goes, then
#                          the exit code that exit_code_of.exe wrote to FILE must be 0
#
# WINEDEBUG=-all keeps wine's own diagnostics off standard error.

WINE_PREFIX_DIR=""

wine_cleanup() {
  if [ -n "$WINE_PREFIX_DIR" ]; then
    WINEPREFIX="$WINE_PREFIX_DIR" wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINE_PREFIX_DIR"
    WINE_PREFIX_DIR=""
  fi
  e2e_cleanup
}

wine_begin() {
  # The programs under test come from the mingw-w64 cross build.
  e2e_need wine wineserver setarch x86_64-w64-mingw32-gcc
  e2e_begin
  trap wine_cleanup EXIT
  e2e_start_x "${1:-1024x600}"
  WINE_PREFIX_DIR="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-wine.XXXXXX")"
  export WINEPREFIX="$WINE_PREFIX_DIR" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Making the prefix is slow (some seconds) and chatty: do it before any test.
  "${WINE[@]}" wineboot -i >"$E2E_TMP/wineboot.log" 2>&1 || e2e_fail "wine prefix could not be made"
  wineserver -w
}

# Without address space randomisation: now and then a randomised mapping takes
# the fixed address wine needs for its shared user data, and wine fails to start.
# The programs that a program starts inherit the setting.
WINE=(setarch "$(uname -m)" -R wine)

# wine 8 links the prefix's Pictures folder into HOME, wine 10 makes it a
# folder of the prefix's own: both are searched, without following links, so
# that a file is listed once wherever the prefix keeps it.
wine_shots() { find "$HOME" "$WINEPREFIX/drive_c/users" -name 'vantrel-*.png' "$@" 2>/dev/null | sort; }

# Programs started through the shell run on after the one that started them;
# the wine server ends only when the last of them has.
wine_settle() {
  timeout 60 wineserver -w || e2e_fail "programs of the wine prefix still running"
}

# Esc is read only between shots, from the controller's port, so it is held
# down until the window goes (a shot under way runs its 15 seconds first).
wine_esc_ends_game() {
  xdotool keydown Escape
  e2e_until 40 sh -c "! xdotool search --name '^Vantrel\$'" || e2e_fail "Esc did not end the game"
  xdotool keyup Escape
  wine_settle
  e2e_expect "game exit code" "$(head -n 1 "$1" | tr -d "\r")" 0
}
