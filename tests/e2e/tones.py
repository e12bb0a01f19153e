#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""tones.py RAW - checks a recording (48 kHz s16le stereo, as parec makes it)
for one shot's ten tones: their onsets 1500 ms apart within 5 ms, each
tone's length, exactly 250 ms on the speaker or the chip's key-off with its
release's first steps, and no dropout inside a tone. Prints "figure:" lines;
exits 1 on a fault.
tones.py --self-test - the dropout check against made-up recordings.
"""
# The tones: onsets where the level rises from silence, and each one's
# key-off, where its level first falls 1 dB below its sustain. A dropout is
# a run of frames of exact zeros, both channels, of DROPOUT frames or more,
# where a tone sounds: what a sound server plays when the stream it mixes
# had nothing ready. Its own spans are taken from the level alone, so that a
# dropout can neither end the tone that holds it nor hide in the gap it makes.
import array, math, re, sys
rate = 48000
DROPOUT = 24  # 0.5 ms
QUIET = int(0.05 * rate)  # silence before an onset
APART = int(0.5 * rate)   # tones are 1250 ms apart; within a tone a gap is a fault


def loud_spans(x, level):
    """[first, last] sample of each stretch of loud samples, stretches less
    than APART apart taken as one."""
    spans = []
    for i, v in enumerate(x):
        if abs(v) >= level:
            if spans and i - spans[-1][1] < APART:
                spans[-1][1] = i
            else:
                spans.append([i, i])
    return spans


def dropouts(raw, spans):
    """(tone, first frame, frames) of each run of zero frames of DROPOUT or
    more inside a span; spans in frames, raw the recording's bytes."""
    found = []
    for m in re.finditer(rb"\0{%d,}" % (4 * DROPOUT), raw):
        first, end = -(-m.start() // 4), m.end() // 4  # whole frames only
        for k, (a, b) in enumerate(spans):
            lo, hi = max(first, a), min(end, b)
            if hi - lo >= DROPOUT:
                found.append((k, lo, hi - lo))
    return found


def check(raw):
    """Prints the figures and verdict of recording `raw`; true when it holds a shot."""
    data = array.array("h")
    data.frombytes(raw[: len(raw) // 4 * 4])
    x = data[0::2]
    if not x or max(abs(v) for v in x) < 500:
        print("FAIL: no sound captured")
        return False
    peak = max(abs(v) for v in x)
    onsets = []
    i, n = 0, len(x)
    last_loud = -QUIET
    while i < n:
        if abs(x[i]) >= 0.1 * peak:
            if i - last_loud >= QUIET:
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
    spans = loud_spans(x, 0.1 * peak)
    gaps = dropouts(raw, spans)
    for k, first, frames in gaps:
        print("dropout: tone %d, %.2f ms into it (at %.2f ms), %.2f ms (%d frames)" % (
            k + 1, (first - spans[k][0]) * 1000 / rate, first * 1000 / rate, frames * 1000 / rate, frames))
    print("figure: dropouts in the tones: %d" % len(gaps))
    if len(onsets) < 10:
        print("FAIL: fewer than ten tones captured")
        return False
    on = onsets[:10]
    gaps_ms = [(b - a) * 1000 / rate for a, b in zip(on, on[1:])]
    print("figure: onset spacing ms:", " ".join("%.2f" % g for g in gaps_ms))
    print("figure: tone length to the 1 dB fall ms:", " ".join("%.2f" % l for l in lengths[:10]))
    worst_gap = max(abs(g - 1500) for g in gaps_ms)
    print("figure: worst onset error %.2f ms" % worst_gap)
    ok = worst_gap <= 5.0
    shortest, longest = min(lengths[:10]), max(lengths[:10])
    speaker = all(abs(l - 250) <= 1.0 for l in lengths[:10])
    chip = 249.0 <= shortest and longest <= 262.0
    ok = ok and (speaker or chip)
    if not ok:
        print("FAIL: tone timing")
    if gaps:
        print("FAIL: %d dropouts inside the tones" % len(gaps))
    if ok and not gaps:
        print("ok: shot captured")
    return ok and not gaps


def self_test():
    """A shot made up of ten 2000 Hz tones of 250 ms, 1500 ms apart, from
    0.5 s on; zeroed frames put into it (tone, ms into it, ms long); and the
    dropouts that must be found in it."""
    def shot(zeroed):
        frames = [0] * (rate * 16)
        for k in range(10):
            on = rate // 2 + k * rate * 3 // 2
            for j in range(rate // 4):
                frames[on + j] = int(4000 * math.sin(2 * math.pi * 2000 * (j + 0.5) / rate))
        for k, at, ms in zeroed:
            on = rate // 2 + k * rate * 3 // 2 + int(at * rate / 1000)
            frames[on: on + int(ms * rate / 1000)] = [0] * int(ms * rate / 1000)
        return array.array("h", (v for f in frames for v in (f, f))).tobytes()

    cases = (  # zeroed, how many dropouts to find, the check's verdict
        ((), 0, True),                  # the silence between the tones is all zeros
        (((3, 100, 1.0),), 1, False),   # 1 ms in the fourth tone
        (((0, 230, 0.5),), 1, False),   # the least, late in the first
        (((5, 50, 0.48),), 0, True),    # 23 frames: no dropout
        (((6, 20, 80.0),), 1, False),   # long enough to split the tone by its level
    )
    bad = 0
    for zeroed, want, verdict in cases:
        raw = shot(zeroed)
        data = array.array("h")
        data.frombytes(raw)
        x = data[0::2]
        got = dropouts(raw, loud_spans(x, 0.1 * max(abs(v) for v in x)))
        ok_check = check(raw) == verdict
        if len(got) != want or not ok_check:
            print("FAIL: zeroed %s: %d dropouts found, want %d; verdict %s" % (zeroed, len(got), want, ok_check))
            bad += 1
    print("ok: dropout check" if not bad else "FAIL: dropout check")
    return not bad


if __name__ == "__main__":
    if sys.argv[1] == "--self-test":
        sys.exit(0 if self_test() else 1)
    with open(sys.argv[1], "rb") as f:
        sys.exit(0 if check(f.read()) else 1)
