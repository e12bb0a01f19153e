/* SPDX-License-Identifier: GPL-2.0-or-later */
/* nuked_mono.h - the Nuked OPL3 core with a mono generator that passes over
 * operators whose next sample cannot differ from their last, mixes only the
 * channels whose operators move, and lets the chip's clock stop while every
 * envelope rests. Its output is OPL3_Generate's left output, sample for
 * sample. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* The core's header, fetched at build time; it has no C++ guard of its own. */
#include <nukedopl.h>

/* What each operator's output was last made from, which operators were
 * found still since the last register write, and what the mix of the
 * channels whose operators are all still comes to. */
typedef struct {
    Bit16u phase_in[36]; /* the phase it was given, modulation added */
    Bit8u wf[36];        /* its waveform */
    Bit8u valid[36];     /* 0 until it is made once after a reset */
    Bit16s mod_in[36];   /* the modulation it read when found still */
    Bit64u asleep;       /* bit i: operator i found still, no write since */
    /* How the operators and channels are wired, taken afresh after a write. */
    Bit8u wired;
    Bit64u feeds[36]; /* bit i of feeds[j]: operator i reads operator j's output */
    Bit64u watched;   /* operators read from elsewhere: looked at every sample */
    Bit64u mixes[18]; /* the operators whose outputs channel i mixes */
    Bit32u mixed;     /* channels mixed from elsewhere: mixed every sample */
    /* The left mix of the channels none of whose operators moves. */
    Bit8u mix_valid;
    Bit64u mix_asleep; /* the asleep set it was made for */
    Bit32u mix_moving; /* the channels mixed afresh each sample */
    Bit32s mix_still;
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

/* True while every operator's envelope has ended (off, at its floor), in
 * OPL2 mode without rhythm and with no buffered write waiting. Until the
 * next write every output is then 0 or -1, and the chip's state moves on in
 * a way NukedMonoRest can make at once. */
int NukedMonoAtRest(const opl3_chip* chip, const nuked_mono* m);

/* The chip's state after `samples` more samples, made at once: what that
 * many NukedMonoGenerate calls would leave (their outputs, each 0 or -1 on
 * each operator, are not made). Only while NukedMonoAtRest. */
void NukedMonoRest(opl3_chip* chip, nuked_mono* m, Bit64u samples);

#ifdef __cplusplus
}
#endif
