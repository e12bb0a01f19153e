#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# load_soak.sh - shots in a row with every core busy: one busy loop per core
# beside the real game, which fires SOAK_SHOTS shots (200 unless set, some
# 17 s each) at plain field, a new game after every 30 (the game-over screen
# and the title each left with a key). Each shot is recorded from the null
# sink of the sound server E2E_SERVER names and checked by tones.py. Prints a
# line a shot and "figure: dropouts N in M shots on SERVER"; fails on any
# dropout and on a shot not heard as its ten tones. The tones' timing under
# the load is printed as a figure, not judged. Skips (77) only when a program
# it needs is missing. SOAK_LOOPS sets the number of busy loops (one per core
# unless set), so that soaks run at once (one per server, and the page's)
# can share the cores between them: each has its own scratch folder, display
# and server.
# Usage: load_soak.sh PATH/TO/Vantrel   (E2E_SERVER=pulse|pipewire, SOAK_SHOTS=N, SOAK_LOOPS=N)
set -uo pipefail
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../e2e/faults/lib.sh"
e2e_dir="$(dirname "$0")/../e2e"
game="$1"
shots="${SOAK_SHOTS:-200}"
loops="${SOAK_LOOPS:-$(nproc)}"
e2e_need_server
FAULTS_AUDIO=pulse faults_begin 640x480
LOAD_PIDS=()
trap 'e2e_stop_pids "${LOAD_PIDS[@]}"; e2e_cleanup' EXIT

# The shot is over when the status line shows one laser less.
shot_over() { faults_lasers_not "$1" "$lasers"; }

# From the title: a key, the play screen, its lasers counter and an aim point
# on plain field. The first shot there leaves a crater, and every later shot
# into it misses too.
new_game() {
  xdotool key a
  faults_wait_steady 15 faults_play_shown || e2e_fail "no play screen after a key"
  read -r ax ay <<<"$(e2e_away "$E2E_TMP/polled.png")"
  read -r lasers _ <<<"$(e2e_counters "$E2E_TMP/polled.png")"
  in_game=0
}

faults_start "$game"
new_game
for _ in $(seq "$loops"); do
  sh -c 'while :; do :; done' &
  LOAD_PIDS+=($!)
done
echo "load: ${#LOAD_PIDS[@]} busy loops"

raw="$E2E_TMP/shot.raw"
dropouts=0
unheard=0
mistimed=0
worst=0
for shot in $(seq "$shots"); do
  rm -f "$raw" "$raw.loud"
  python3 "$e2e_dir/record.py" "$raw" &
  E2E_REC_PID=$!
  e2e_wait_file "$raw" 10 || e2e_fail "nothing recorded"
  e2e_fire $((ax - 19)) $((ay - 19))
  faults_wait_shot 40 shot_over || e2e_fail "shot $shot did not end"
  faults_alive "after shot $shot"
  sleep 1 # the last tone's release, played and recorded
  e2e_stop_pids "$E2E_REC_PID"
  E2E_REC_PID=""
  python3 "$e2e_dir/tones.py" "$raw" >"$E2E_TMP/shot.txt"
  found="$(sed -n 's/^figure: dropouts in the tones: //p' "$E2E_TMP/shot.txt")"
  error="$(sed -n 's/^figure: worst onset error \([0-9.]*\) ms/\1/p' "$E2E_TMP/shot.txt")"
  dropouts=$((dropouts + ${found:-0}))
  if grep -q "^FAIL: \(no sound\|fewer than ten\)" "$E2E_TMP/shot.txt"; then
    unheard=$((unheard + 1))
  elif grep -q "^FAIL: tone timing" "$E2E_TMP/shot.txt"; then
    mistimed=$((mistimed + 1))
  fi
  [ -n "$error" ] && worst="$(awk -v a="$worst" -v b="$error" 'BEGIN { print (b > a ? b : a) }')"
  echo "shot $shot: $(sed -n 's/^tones found: //p' "$E2E_TMP/shot.txt") tones, ${found:-no} dropouts," \
    "worst onset error ${error:--} ms"
  grep "^dropout:\|^FAIL: \(no sound\|fewer\)" "$E2E_TMP/shot.txt" | sed 's/^/  /'
  [ "${found:-0}" -eq 0 ] || cp "$raw" "$E2E_TMP/dropouts-$shot.raw"

  in_game=$((in_game + 1))
  if [ "$in_game" -eq 30 ]; then
    faults_wait_steady 60 faults_game_over_shown || e2e_fail "no game-over screen after 30 shots"
    xdotool key a
    faults_wait_steady 15 faults_title_again || e2e_fail "no title after the game-over screen"
    new_game
  else
    read -r lasers _ <<<"$(e2e_counters "$E2E_TMP/polled.png")"
  fi
done

echo "figure: dropouts $dropouts in $shots shots on $E2E_SERVER"
echo "figure: shots not heard as ten tones $unheard in $shots shots on $E2E_SERVER"
echo "figure: shots off their timing $mistimed in $shots shots on $E2E_SERVER, worst onset error $worst ms"
e2e_stop_pids "${LOAD_PIDS[@]}"
LOAD_PIDS=()
xdotool key Escape
faults_expect_end Esc
[ "$dropouts" -eq 0 ] || e2e_fail "$dropouts dropouts in $shots shots under load on $E2E_SERVER"
[ "$unheard" -eq 0 ] || e2e_fail "$unheard of $shots shots not heard as ten tones under load on $E2E_SERVER"
echo "PASS"
