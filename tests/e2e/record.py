#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""record.py OUT - records the PulseAudio sink "cap" (48 kHz s16le stereo)
into OUT until stopped (SIGTERM), in small pieces, and writes to OUT.loud the
wall time in nanoseconds (as date +%s%N) at which the first loud sample was
played: the arrival of its piece less the samples after it.
"""
import signal
import subprocess
import sys
import time

RATE = 48000
LOUD = 2000

out = sys.argv[1]
rec = subprocess.Popen(["parec", "-d", "cap.monitor", "--format=s16le", "--rate=48000", "--channels=2",
                        "--latency-msec=2", "--raw"], stdout=subprocess.PIPE)
signal.signal(signal.SIGTERM, lambda *_: (rec.terminate(), sys.exit(0)))
loud_at = None
with open(out, "wb") as f:
    while True:
        piece = rec.stdout.read1(4096)
        now = time.time_ns()
        if not piece:
            break
        f.write(piece)
        f.flush()
        if loud_at is None:
            samples = memoryview(piece)[: len(piece) // 2 * 2].cast("h")
            for k in range(0, len(samples), 2):
                if abs(samples[k]) >= LOUD:
                    after = (len(samples) - k) // 2
                    loud_at = now - after * 1_000_000_000 // RATE
                    with open(out + ".loud", "w") as g:
                        g.write("%d\n" % loud_at)
                    break
