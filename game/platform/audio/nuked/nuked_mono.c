/* SPDX-License-Identifier: GPL-2.0-or-later */
/* nuked_mono.c - the Nuked OPL3 core, built as one unit with a mono
 * generator of ours that needs its internal steps.
 *
 * OPL3_Generate works every one of the 36 operators on every sample. The
 * game sounds one channel; the other operators sit keyed off at their
 * floor, and working them is most of the core's cost. An operator is still
 * when one more sample would change nothing in it:
 *
 *   - its envelope is off and fully down (eg_gen off, eg_rout 1FFh), which
 *     makes every waveform give 0 for the positive half and -1 (or 0) for
 *     the negative half, whatever the level registers and tremolo add;
 *   - its phase does not move: (f_num << block) >> 1 is 0, so F-number 0 or
 *     1 and vibrato (a fraction of the F-number) adds nothing either;
 *   - its feedback is settled: prout equals out, and fbmod is what those
 *     two give at the channel's feedback;
 *   - the phase it would be given (its own phase plus the modulation it
 *     reads) and its waveform are those its last output was made from.
 *
 * Such an operator's output and state are those of the sample before, so
 * skipping it leaves the chip exactly where OPL3_Generate would. Only the
 * envelope's per-sample scratch (eg_inc, eg_out) goes stale, and the core
 * computes both afresh before it reads them. Rhythm mode reads operators
 * outside these rules, so with it on the sample is OPL3_Generate's own.
 * Otherwise the work goes in OPL3_Generate's order, the left mix taken
 * between operators 14 and 15.
 *
 * Once found still, an operator stays still until a register write (which
 * may change anything) or a change in the modulation it reads: nothing else
 * reaches the state those rules look at. So between writes a still
 * operator costs one bit and one comparison a sample. */
#include "platform/audio/nuked/nuked_mono.h"

/* The core's source, fetched at build time: its internal steps are ours to
 * call in this unit only. What this unit takes of the core's internals:
 *   - the static steps OPL3_SlotCalcFB, OPL3_PhaseGenerate,
 *     OPL3_EnvelopeCalc, OPL3_SlotGenerate and OPL3_NoiseGenerate, and the
 *     order in which OPL3_Generate calls them;
 *   - opl3_slot's channel, eg_gen, eg_rout, fbmod, mod, out, pg_phase,
 *     prout and reg_wf; opl3_channel's block, f_num and fb;
 *   - opl3_chip's channel, slot, mixbuff, rhy, timer, tremolo, tremolopos,
 *     tremoloshift, vibpos and its write buffer (writebuf, writebuf_cur,
 *     writebuf_samplecnt).
 * fetch.sh pins the core's two files by SHA-256, so none of this can change
 * unseen: another core stops the build before this unit is compiled, and
 * the sound tests then hold the mono generator to OPL3_Generate sample for
 * sample. */
#include <nukedopl.c>

void NukedMonoReset(nuked_mono* m) { memset(m, 0, sizeof(*m)); }

void NukedMonoWrite(opl3_chip* chip, nuked_mono* m, Bit16u reg, Bit8u v) {
    OPL3_WriteReg(chip, reg, v);
    m->asleep = 0;
}

static Bit16u OPL3_MonoPhaseIn(const opl3_slot* slot) {
    return (Bit16u)((Bit16u)(slot->pg_phase >> 9) + *slot->mod);
}

static int OPL3_MonoStill(const opl3_slot* slot, const nuked_mono* m, int i) {
    const opl3_channel* channel = slot->channel;
    Bit16s fbmod = 0;
    if (slot->eg_gen != envelope_gen_num_off || slot->eg_rout != 0x1ff) return 0;
    if ((((Bit32u)channel->f_num << channel->block) >> 1) != 0) return 0;
    if (slot->prout != slot->out) return 0;
    if (channel->fb != 0x00) fbmod = (Bit16s)((slot->prout + slot->out) >> (0x09 - channel->fb));
    if (slot->fbmod != fbmod) return 0;
    return m->valid[i] && m->wf[i] == slot->reg_wf && m->phase_in[i] == OPL3_MonoPhaseIn(slot);
}

/* OPL3_Generate's first three steps for one operator. */
static void OPL3_MonoAdvance(opl3_slot* slot) {
    OPL3_SlotCalcFB(slot);
    OPL3_PhaseGenerate(slot);
    OPL3_EnvelopeCalc(slot);
}

/* Its output, with what it was made from. */
static void OPL3_MonoOutput(opl3_slot* slot, nuked_mono* m, int i) {
    m->phase_in[i] = OPL3_MonoPhaseIn(slot);
    m->wf[i] = slot->reg_wf;
    m->valid[i] = 1;
    OPL3_SlotGenerate(slot);
}

/* Operators first to last, each worked whole unless still. */
static void OPL3_MonoSlots(opl3_chip* chip, nuked_mono* m, int first, int last) {
    int i;
    for (i = first; i <= last; i++) {
        opl3_slot* slot = &chip->slot[i];
        Bit64u bit = (Bit64u)1 << i;
        if ((m->asleep & bit) && *slot->mod == m->mod_in[i]) continue;
        if (OPL3_MonoStill(slot, m, i)) {
            m->asleep |= bit;
            m->mod_in[i] = *slot->mod;
            continue;
        }
        m->asleep &= ~bit;
        OPL3_MonoAdvance(slot);
        OPL3_MonoOutput(slot, m, i);
    }
}

Bit16s NukedMonoGenerate(opl3_chip* chip, nuked_mono* m) {
    Bit8u ii;
    Bit8u jj;
    Bit16s accm;

    if (chip->rhy & 0x20) {
        Bit16s buf[2];
        OPL3_Generate(chip, buf);
        /* Rhythm mode made some outputs its own way; leaving it is a write,
         * which wakes every operator. */
        memset(m->valid, 0, sizeof(m->valid));
        return buf[0];
    }

    /* OPL3_Generate advances operators 12-14, and 15-17, before any of them
     * makes its output, for rhythm mode's sake; with rhythm mode off none of
     * them reads another of its three, so each is worked whole in turn. */
    OPL3_MonoSlots(chip, m, 0, 14);

    chip->mixbuff[0] = 0;
    for (ii = 0; ii < 18; ii++) {
        accm = 0;
        for (jj = 0; jj < 4; jj++) {
            accm += *chip->channel[ii].out[jj];
        }
        chip->mixbuff[0] += (Bit16s)(accm & chip->channel[ii].cha);
    }

    OPL3_MonoSlots(chip, m, 15, 35);

    OPL3_NoiseGenerate(chip);

    if ((chip->timer & 0x3f) == 0x3f) {
        chip->tremolopos = (chip->tremolopos + 1) % 210;
    }
    if (chip->tremolopos < 105) {
        chip->tremolo = chip->tremolopos >> chip->tremoloshift;
    } else {
        chip->tremolo = (210 - chip->tremolopos) >> chip->tremoloshift;
    }

    if ((chip->timer & 0x3ff) == 0x3ff) {
        chip->vibpos = (chip->vibpos + 1) & 7;
    }

    chip->timer++;

    while (chip->writebuf[chip->writebuf_cur].time <= chip->writebuf_samplecnt) {
        if (!(chip->writebuf[chip->writebuf_cur].reg & 0x200)) {
            break;
        }
        chip->writebuf[chip->writebuf_cur].reg &= 0x1ff;
        OPL3_WriteReg(chip, chip->writebuf[chip->writebuf_cur].reg, chip->writebuf[chip->writebuf_cur].data);
        m->asleep = 0;
        chip->writebuf_cur = (chip->writebuf_cur + 1) % OPL_WRITEBUF_SIZE;
    }
    chip->writebuf_samplecnt++;

    return OPL3_ClipSample(chip->mixbuff[0]);
}
