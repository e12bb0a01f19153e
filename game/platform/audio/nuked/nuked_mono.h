/* SPDX-License-Identifier: GPL-2.0-or-later */
/* nuked_mono.h - the Nuked OPL3 core with a mono generator that passes over
 * operators whose next sample cannot differ from their last. Its output is
 * OPL3_Generate's left output, sample for sample. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* The core's header, fetched at build time; it has no C++ guard of its own. */
#include <nukedopl.h>

/* What each operator's output was last made from, and which operators
 * were found still since the last register write. */
typedef struct {
    Bit16u phase_in[36]; /* the phase it was given, modulation added */
    Bit8u wf[36];        /* its waveform */
    Bit8u valid[36];     /* 0 until it is made once after a reset */
    Bit16s mod_in[36];   /* the modulation it read when found still */
    Bit64u asleep;       /* bit i: operator i found still, no write since */
} nuked_mono;

/* Forgets every operator's last output; call after OPL3_Reset. */
void NukedMonoReset(nuked_mono* m);

/* OPL3_WriteReg, which also wakes every operator: the next sample looks at
 * each afresh. */
void NukedMonoWrite(opl3_chip* chip, nuked_mono* m, Bit16u reg, Bit8u v);

/* One sample at the chip's rate: OPL3_Generate's buf[0], and the chip's
 * state moved on exactly as OPL3_Generate moves it, except the right
 * output's mix, which is left as it was. */
Bit16s NukedMonoGenerate(opl3_chip* chip, nuked_mono* m);

#ifdef __cplusplus
}
#endif
