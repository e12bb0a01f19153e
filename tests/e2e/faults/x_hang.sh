#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# x_hang.sh - the real game on an X server that does not answer: a socket at
# /tmp/.X11-unix/XN that takes the connection and never writes a byte
# (mute_server.py), on which the game is still opening its display; and
# Xvfb stopped (SIGSTOP) under the game's title. SIGINT, SIGTERM and SIGHUP
# each end the game within 2 s, with exit code 0 (nothing of the quit may
# wait on the server).
# Usage: x_hang.sh PATH/TO/Vantrel
set -uo pipefail
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/lib.sh"
game="$1"
e2e_need python3
faults_begin 640x480
MUTE_PID=""
MUTE_SOCK=""
# Xvfb is never left stopped: a stopped server would hold up its own clean-up.
trap 'kill -CONT "$E2E_XVFB_PID" 2>/dev/null; e2e_stop_pids "$MUTE_PID"; [ -z "$MUTE_SOCK" ] || rm -f "$MUTE_SOCK"; e2e_cleanup' EXIT

# expect_gone SIG WHAT: SIG to the game; it must be gone within 2 s with exit code 0.
expect_gone() {
  local sig="$1" what="$2" sent took
  sent=$(date +%s%N)
  kill "-$sig" "$E2E_PID"
  e2e_wait_exit 2
  took=$((($(date +%s%N) - sent) / 1000000))
  e2e_expect "exit code after SIG$sig, $what (gone after $took ms)" "$E2E_RC" 0
}

# A display number with neither a server nor a lock file behind it.
mute=890
while [ -e "/tmp/.X11-unix/X$mute" ] || [ -e "/tmp/.X$mute-lock" ]; do mute=$((mute + 1)); done
mkdir -p /tmp/.X11-unix
MUTE_SOCK="/tmp/.X11-unix/X$mute"
python3 "$(dirname "$0")/../mute_server.py" "$MUTE_SOCK" &
MUTE_PID=$!
e2e_until 10 test -S "$MUTE_SOCK" || e2e_fail "the mute X server did not start"
for sig in INT TERM HUP; do
  echo "== SIG$sig while the display is being opened on a server that never answers"
  DISPLAY=":$mute" e2e_run "$E2E_TMP/out" "$game"
  # The game is up and waiting on the server: its connection is held open.
  e2e_until 10 sh -c "ss -xp 2>/dev/null | grep -q 'pid=$E2E_PID,'"
  sleep 0.5
  faults_alive "on the mute server"
  expect_gone "$sig" "the display not answering"
done
e2e_stop_pids "$MUTE_PID"
MUTE_PID=""

for sig in INT TERM HUP; do
  echo "== SIG$sig with the X server stopped under the title"
  faults_start "$game"
  kill -STOP "$E2E_XVFB_PID"
  expect_gone "$sig" "the X server stopped"
  kill -CONT "$E2E_XVFB_PID"
done
echo "PASS"
