#!/usr/bin/env bash
# capture.sh - the real game's sound as a desktop carries it: the game under
# Xvfb plays through a PulseAudio null sink whose monitor parec records while
# one shot is fired at plain field; the recording must hold the shot's ten
# tones at their spacing and length. Each tone's length is between two stamped
# changes and holds exactly; the spacing also carries the game's own hiccups (a
# wait that overslept by more than the platform's slack), so it gets a few ms
# of margin. Skips (77) only when a program it needs is missing: a recording
# without the shot's tones is a failure.
# Usage: capture.sh PATH/TO/Vantrel
set -uo pipefail
source "$(dirname "$0")/lib.sh"
game="$1"
e2e_need pulseaudio parec pactl python3
e2e_begin
REC_PID=""
trap 'e2e_stop_pids "$REC_PID"; e2e_cleanup' EXIT

e2e_start_pulse || e2e_fail "PulseAudio did not start: $(cat "$E2E_TMP/pulse.log")"
e2e_start_x 640x480
raw="$E2E_TMP/capture.raw"
parec -d cap.monitor --format=s16le --rate=48000 --channels=2 >"$raw" &
REC_PID=$!

faults_start_play "$game"
e2e_wait_file "$raw" 10 || e2e_fail "parec records nothing"
read -r ax ay <<<"$(e2e_away "$E2E_TMP/play.png")"
e2e_fire $((ax - 19)) $((ay - 19))
e2e_until 5 sh -c 'pactl list sink-inputs | grep -q Latency' || e2e_fail "the game plays nothing into the sound server"
pactl list sink-inputs 2>/dev/null | grep -E "Latency" | sed 's/^\s*/figure: pulse /'
faults_wait_crater "$ax" "$ay" 40 || e2e_fail "the shot did not end"
xdotool key Escape
faults_expect_end Esc
# The recording runs behind what was played: it holds the whole shot once
# another second of sound has come in after the game's end.
ended="$(stat -c %s "$raw")"
e2e_until 10 sh -c "[ \$(stat -c %s '$raw') -ge $((ended + 48000 * 4)) ]" || e2e_fail "the recording stopped"
e2e_stop_pids "$REC_PID"
REC_PID=""

python3 - "$raw" <<'PY'
# Finds the tones: onsets where the level rises from silence, and each one's
# key-off, where its level first falls 1 dB below its sustain.
import array, math, sys
rate = 48000
data = array.array("h")
with open(sys.argv[1], "rb") as f:
    data.frombytes(f.read())
x = data[0::2]
if not x or max(abs(v) for v in x) < 500:
    print("FAIL: no sound captured")
    sys.exit(1)
peak = max(abs(v) for v in x)
onsets = []
i, n = 0, len(x)
quiet = int(0.05 * rate)
last_loud = -quiet
while i < n:
    if abs(x[i]) >= 0.1 * peak:
        if i - last_loud >= quiet:
            onsets.append(i)
        last_loud = i
    i += 1
def rms(a, b):
    return math.sqrt(sum(v * v for v in x[a:b]) / max(1, b - a))
lengths = []
for on in onsets:
    sustain = rms(on + int(0.05 * rate), on + int(0.2 * rate))
    t = on + int(0.2 * rate)
    w = int(0.0005 * rate)
    while t < n - w and rms(t - w, t + w) > 0.891 * sustain:
        t += 1
    lengths.append((t - on) * 1000 / rate)
print("tones found:", len(onsets))
if len(onsets) < 10:
    print("FAIL: fewer than ten tones captured")
    sys.exit(1)
on = onsets[:10]
gaps = [(b - a) * 1000 / rate for a, b in zip(on, on[1:])]
print("figure: onset spacing ms:", " ".join("%.2f" % g for g in gaps))
print("figure: tone length to the 1 dB fall ms:", " ".join("%.2f" % l for l in lengths[:10]))
worst_gap = max(abs(g - 1500) for g in gaps)
print("figure: worst onset error %.2f ms" % worst_gap)
ok = worst_gap <= 5.0
shortest, longest = min(lengths[:10]), max(lengths[:10])
speaker = all(abs(l - 250) <= 1.0 for l in lengths[:10])
chip = 249.0 <= shortest and longest <= 262.0
ok = ok and (speaker or chip)
print("ok: shot captured" if ok else "FAIL: tone timing")
sys.exit(0 if ok else 1)
PY
