#!/usr/bin/env bash
# rest_cpu.sh - CPU use of the real game at rest, as CPU time against wall
# time over 10 s from /proc/PID/stat (all threads): at the title screen, and
# in the play loop with the mouse still. Prints "figure:" lines, with the
# peak memory (VmHWM) at the end.
# Usage: rest_cpu.sh PATH/TO/Vantrel   (FAULTS_AUDIO=pulse plays into a PulseAudio sink)
set -uo pipefail
source "$(dirname "$0")/../faults/lib.sh"
game="$1"
seconds="${REST_SECONDS:-10}"
e2e_begin
faults_audio
e2e_start_x 640x480
tag="${FAULTS_AUDIO:-none}"

# "name ticks" for each thread of the process, from /proc/PID/task/*/stat.
thread_ticks() {
  local t
  for t in /proc/"$1"/task/*; do
    echo "$(tr ' ' '_' <"$t/comm") $(awk '{ print $14 + $15 }' "$t/stat" 2>/dev/null)"
  done
}

# Like faults_cpu, and also prints each thread's share (threads of one name summed).
cpu_by_thread() {
  local pid="$1" seconds="$2" label="$3" before after hz w0 w1
  hz="$(getconf CLK_TCK)"
  before="$(thread_ticks "$pid")"
  w0="$(date +%s%N)"
  sleep "$seconds"
  after="$(thread_ticks "$pid")"
  w1="$(date +%s%N)"
  awk -v hz="$hz" -v w="$((w1 - w0))" -v label="$label" '
    FNR == NR { a[$1] += $2; next } { b[$1] += $2 }
    END { for (k in b) { d = b[k] - a[k]; total += d; part = part sprintf(", %s %.2f", k, 100 * d / hz / (w / 1e9)) }
      printf "figure: %s: %.2f %%\nfigure: %s by thread: %s\n", label, 100 * total / hz / (w / 1e9), label, substr(part, 3) }' \
    <(echo "$before") <(echo "$after")
}

faults_start "$game"
sleep 1
echo "figure: cpu title ($tag): $(faults_cpu "$E2E_PID" "$seconds") %"
xdotool key a
sleep 1
e2e_point 300 200
sleep 1
cpu_by_thread "$E2E_PID" "$seconds" "cpu play loop, mouse still ($tag)"
echo "figure: audio threads ($tag): $(faults_audio_threads "$E2E_PID")"
echo "figure: vmhwm play loop ($tag): $(faults_hwm "$E2E_PID") kB"
xdotool key Escape
faults_expect_end Esc >/dev/null
