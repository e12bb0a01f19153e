#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""tones.py RAW - checks a recording (48 kHz s16le stereo, as parec makes it)
for one shot's ten tones: their onsets 1500 ms apart within 5 ms and each
tone's length, exactly 250 ms on the speaker or the chip's key-off with its
release's first steps. Prints "figure:" lines; exits 1 on a fault.
"""
# The tones: onsets where the level rises from silence, and each one's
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
