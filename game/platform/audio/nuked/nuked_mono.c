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
 * reaches the state those rules look at. The modulation can change only
 * where it is another operator's output and that operator moves, so a
 * sample looks only at the operators that moved, and at those they feed;
 * a still operator costs nothing. A channel whose operators are all still
 * adds the same to the mix each sample: that part of the mix is kept, and
 * only the channels with a moving operator are added afresh.
 *
 * At rest, with every envelope ended, nothing the chip puts out can change
 * until the next write, but its state still moves: the timer, tremolo,
 * vibrato and noise, the phase of each operator whose F-number is not 0,
 * and with it the 0 or -1 each such operator puts out (and feeds back).
 * NukedMonoRest makes the state of any number of samples later at once:
 * the counters and phases in closed form, and each channel's outputs from
 * its last few samples, worked through from every value they could have
 * begun them with (0 or -1 each), which all end alike once the outputs no
 * longer depend on how they began. A channel whose phases stand still
 * repeats itself within 16 samples, so it is worked to the same place in
 * its cycle. */
#include "platform/audio/nuked/nuked_mono.h"

/* The core's source, fetched at build time: its internal steps are ours to
 * call in this unit only. What this unit takes of the core's internals:
 *   - the static steps OPL3_SlotCalcFB, OPL3_PhaseGenerate,
 *     OPL3_EnvelopeCalc, OPL3_SlotGenerate, OPL3_NoiseGenerate and
 *     OPL3_ClipSample, and the order in which OPL3_Generate calls them;
 *     what OPL3_NoiseGenerate's step does to the noise's bits;
 *   - the envelope generator's numbering (envelope_gen_num_off);
 *   - opl3_slot's channel, eg_gen, eg_rout, fbmod, mod, out, pg_phase,
 *     prout and reg_wf; opl3_channel's block, cha, f_num, fb, out and
 *     slots;
 *   - opl3_chip's channel, slot, mixbuff, newm, noise, rhy, timer, tremolo,
 *     tremolopos, tremoloshift, vibpos, zeromod and its write buffer
 *     (writebuf, writebuf_cur, writebuf_samplecnt);
 *   - that no step reads the chip's state but through these, and that
 *     OPL3_Generate moves the counters as NukedMonoGenerate does below.
 * fetch.sh pins the core's two files by SHA-256, so none of this can change
 * unseen: another core stops the build before this unit is compiled, and
 * the sound tests then hold the mono generator and the rest to
 * OPL3_Generate sample for sample. */
#include <nukedopl.c>

#define MONO_ALL (((Bit64u)1 << 36) - 1)
#define MONO_LOW(n) (((Bit64u)1 << (n)) - 1) /* operators below n */

static int OPL3_MonoLowest(Bit64u bits) { return __builtin_ctzll(bits); }

void NukedMonoReset(nuked_mono* m) { memset(m, 0, sizeof(*m)); }

/* A write may change anything: every operator is looked at afresh, and the
 * wiring and the kept mix are taken again. */
static void OPL3_MonoWake(nuked_mono* m) {
    m->asleep = 0;
    m->wired = 0;
    m->mix_valid = 0;
}

void NukedMonoWrite(opl3_chip* chip, nuked_mono* m, Bit16u reg, Bit8u v) {
    OPL3_WriteReg(chip, reg, v);
    OPL3_MonoWake(m);
}

/* The operator whose output `p` points at, or -1. */
static int OPL3_MonoOutputOf(const opl3_chip* chip, const Bit16s* p) {
    int j;
    for (j = 0; j < 36; j++)
        if (p == &chip->slot[j].out) return j;
    return -1;
}

/* Which operator reads which one's output, and what each channel mixes. */
static void OPL3_MonoWire(const opl3_chip* chip, nuked_mono* m) {
    int i, j, k;
    m->watched = 0;
    m->mixed = 0;
    memset(m->feeds, 0, sizeof(m->feeds));
    for (i = 0; i < 36; i++) {
        const Bit16s* mod = chip->slot[i].mod;
        if (mod == &chip->zeromod || mod == &chip->slot[i].fbmod) continue;
        j = OPL3_MonoOutputOf(chip, mod);
        if (j >= 0) {
            m->feeds[j] |= (Bit64u)1 << i;
        } else {
            m->watched |= (Bit64u)1 << i;
        }
    }
    for (i = 0; i < 18; i++) {
        m->mixes[i] = 0;
        for (k = 0; k < 4; k++) {
            const Bit16s* out = chip->channel[i].out[k];
            if (out == &chip->zeromod) continue;
            j = OPL3_MonoOutputOf(chip, out);
            if (j >= 0) {
                m->mixes[i] |= (Bit64u)1 << j;
            } else {
                m->mixed |= (Bit32u)1 << i;
            }
        }
    }
    m->wired = 1;
    m->mix_valid = 0;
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

/* All four. */
static void OPL3_MonoWork(opl3_slot* slot) {
    OPL3_MonoAdvance(slot);
    OPL3_SlotGenerate(slot);
}

/* Operators first to last among `visit`, each worked whole unless still;
 * one that is worked adds the operators it feeds to `visit`. */
static void OPL3_MonoSlots(opl3_chip* chip, nuked_mono* m, Bit64u* visit, int first, int last) {
    const Bit64u range = MONO_LOW(last + 1) & ~MONO_LOW(first);
    Bit64u left = *visit & range;
    while (left) {
        int i = OPL3_MonoLowest(left);
        opl3_slot* slot = &chip->slot[i];
        Bit64u bit = (Bit64u)1 << i;
        left &= ~bit;
        if ((m->asleep & bit) && *slot->mod == m->mod_in[i]) continue;
        if (OPL3_MonoStill(slot, m, i)) {
            m->asleep |= bit;
            m->mod_in[i] = *slot->mod;
            continue;
        }
        m->asleep &= ~bit;
        OPL3_MonoAdvance(slot);
        /* Its output, with what it was made from. */
        m->phase_in[i] = OPL3_MonoPhaseIn(slot);
        m->wf[i] = slot->reg_wf;
        m->valid[i] = 1;
        OPL3_SlotGenerate(slot);
        *visit |= m->feeds[i];
        left |= m->feeds[i] & range & ~MONO_LOW(i + 1);
    }
}

/* Channel `ii`'s part of the left mix, as OPL3_Generate adds it. */
static Bit32s OPL3_MonoChannel(const opl3_chip* chip, int ii) {
    Bit16s accm = 0;
    int jj;
    for (jj = 0; jj < 4; jj++) {
        accm += *chip->channel[ii].out[jj];
    }
    return (Bit16s)(accm & chip->channel[ii].cha);
}

/* The left mix: the kept part of the channels that are still, and the
 * others afresh. */
static void OPL3_MonoMix(opl3_chip* chip, nuked_mono* m) {
    Bit32s mix;
    Bit32u moving;
    int ii;
    if (!m->mix_valid || m->mix_asleep != m->asleep) {
        m->mix_moving = m->mixed;
        m->mix_still = 0;
        for (ii = 0; ii < 18; ii++) {
            if ((m->mixes[ii] & ~m->asleep) || ((m->mixed >> ii) & 1)) {
                m->mix_moving |= (Bit32u)1 << ii;
            } else {
                m->mix_still += OPL3_MonoChannel(chip, ii);
            }
        }
        m->mix_asleep = m->asleep;
        m->mix_valid = 1;
    }
    mix = m->mix_still;
    for (moving = m->mix_moving; moving; moving &= moving - 1) {
        mix += OPL3_MonoChannel(chip, OPL3_MonoLowest(moving));
    }
    chip->mixbuff[0] = mix;
}

static Bit8u OPL3_MonoTremolo(const opl3_chip* chip) {
    if (chip->tremolopos < 105) {
        return chip->tremolopos >> chip->tremoloshift;
    }
    return (210 - chip->tremolopos) >> chip->tremoloshift;
}

Bit16s NukedMonoGenerate(opl3_chip* chip, nuked_mono* m) {
    Bit64u awake;
    Bit64u visit;

    if (chip->rhy & 0x20) {
        Bit16s buf[2];
        OPL3_Generate(chip, buf);
        /* Rhythm mode made some outputs its own way; leaving it is a write,
         * which wakes every operator. */
        memset(m->valid, 0, sizeof(m->valid));
        m->mix_valid = 0;
        return buf[0];
    }
    if (!m->wired) OPL3_MonoWire(chip, m);

    /* The operators to look at: those that moved, those they feed, and
     * those whose modulation comes from elsewhere. */
    awake = ~m->asleep & MONO_ALL;
    visit = awake | m->watched;
    for (; awake; awake &= awake - 1) {
        visit |= m->feeds[OPL3_MonoLowest(awake)];
    }

    /* OPL3_Generate advances operators 12-14, and 15-17, before any of them
     * makes its output, for rhythm mode's sake; with rhythm mode off none of
     * them reads another of its three, so each is worked whole in turn. */
    OPL3_MonoSlots(chip, m, &visit, 0, 14);
    OPL3_MonoMix(chip, m);
    OPL3_MonoSlots(chip, m, &visit, 15, 35);

    OPL3_NoiseGenerate(chip);

    if ((chip->timer & 0x3f) == 0x3f) {
        chip->tremolopos = (chip->tremolopos + 1) % 210;
    }
    chip->tremolo = OPL3_MonoTremolo(chip);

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
        OPL3_MonoWake(m);
        chip->writebuf_cur = (chip->writebuf_cur + 1) % OPL_WRITEBUF_SIZE;
    }
    chip->writebuf_samplecnt++;

    return OPL3_ClipSample(chip->mixbuff[0]);
}

/* --- The rest ------------------------------------------------------------ */

/* True when `p` is 0, an output or a feedback of channel `ch`'s own. */
static int OPL3_MonoOwn(const opl3_chip* chip, const opl3_channel* ch, const Bit16s* p) {
    return p == &chip->zeromod || p == &ch->slots[0]->out || p == &ch->slots[1]->out ||
           p == &ch->slots[0]->fbmod || p == &ch->slots[1]->fbmod;
}

int NukedMonoAtRest(const opl3_chip* chip, const nuked_mono* m) {
    int i;
    (void)m;
    if ((chip->rhy & 0x20) || chip->newm) return 0;
    if (chip->writebuf[chip->writebuf_cur].reg & 0x200) return 0;
    for (i = 0; i < 36; i++) {
        const opl3_slot* slot = &chip->slot[i];
        if (slot->eg_gen != envelope_gen_num_off || slot->eg_rout != 0x1ff) return 0;
        /* Each channel works on its own: no operator reads another
         * channel's (a four-operator wiring left from OPL3 mode would). */
        if (!OPL3_MonoOwn(chip, slot->channel, slot->mod)) return 0;
    }
    return 1;
}

/* The counters as a rest found them. */
typedef struct {
    Bit64u timer;
    Bit8u vibpos;
    Bit8u tremolopos;
    Bit8u tremolo;
} mono_clock;

/* Sets the counters to what they are at the start of the rest's sample
 * `j`: each position moves on after a sample whose timer ends in all ones
 * (6 bits for tremolo, 10 for vibrato), and the timer's wrap at 2^16 keeps
 * both counts. */
static void OPL3_MonoClockAt(opl3_chip* chip, const mono_clock* c, Bit64u j) {
    Bit64u u = c->timer + j;
    chip->timer = (Bit16u)u;
    chip->vibpos = (Bit8u)((c->vibpos + (u >> 10) - (c->timer >> 10)) & 7);
    chip->tremolopos = (Bit8u)((c->tremolopos + ((u >> 6) - (c->timer >> 6)) % 210) % 210);
    chip->tremolo = j == 0 ? c->tremolo : OPL3_MonoTremolo(chip);
}

/* The phase step of `slot` at each vibrato position, by the core's own step. */
static void OPL3_MonoIncs(opl3_chip* chip, opl3_slot* slot, Bit32u inc[8]) {
    Bit32u phase = slot->pg_phase;
    Bit8u vibpos = chip->vibpos;
    int v;
    for (v = 0; v < 8; v++) {
        chip->vibpos = (Bit8u)v;
        slot->pg_phase = 0;
        OPL3_PhaseGenerate(slot);
        inc[v] = slot->pg_phase;
    }
    slot->pg_phase = phase;
    chip->vibpos = vibpos;
}

/* The phase at the start of the rest's sample `j`, from `phase` at its
 * start: each sample adds the step of the vibrato position it has. Those
 * positions run in stretches of 1024 samples, the first cut short by where
 * the timer stood. */
static Bit32u OPL3_MonoPhaseAt(const mono_clock* c, const Bit32u inc[8], Bit32u phase, Bit64u j) {
    Bit64u count[8] = {0};
    Bit64u a = c->timer & 0x3ff;
    Bit64u end = a + j;
    Bit64u k, full;
    int v;
    if (j == 0) return phase;
    count[c->vibpos & 7] += (end < 0x400 ? end : 0x400) - a;
    if (end > 0x400) {
        k = (end - 1) >> 10; /* the stretch of the last sample */
        full = k - 1;        /* whole stretches between */
        for (v = 0; v < 8; v++) {
            count[(c->vibpos + 1 + v) & 7] += (full / 8 + ((Bit64u)v < full % 8)) << 10;
        }
        count[(c->vibpos + k) & 7] += end - (k << 10);
    }
    for (v = 0; v < 8; v++) {
        phase += (Bit32u)count[v] * inc[v];
    }
    return phase;
}

/* One sample of a channel at rest: its two operators as OPL3_Generate
 * works them, the counters set to the sample's. */
static void OPL3_MonoRestSample(opl3_chip* chip, opl3_channel* ch, const mono_clock* c, Bit64u j) {
    OPL3_MonoClockAt(chip, c, j);
    OPL3_MonoWork(ch->slots[0]);
    OPL3_MonoWork(ch->slots[1]);
}

/* What of a channel's two operators carries on from sample to sample. */
typedef struct {
    Bit32u pg_phase[2];
    Bit16s out[2], prout[2], fbmod[2];
} mono_pair;

static void OPL3_MonoSave(const opl3_channel* ch, mono_pair* p) {
    int s;
    for (s = 0; s < 2; s++) {
        p->pg_phase[s] = ch->slots[s]->pg_phase;
        p->out[s] = ch->slots[s]->out;
        p->prout[s] = ch->slots[s]->prout;
        p->fbmod[s] = ch->slots[s]->fbmod;
    }
}

static void OPL3_MonoLoad(opl3_channel* ch, const mono_pair* p) {
    int s;
    for (s = 0; s < 2; s++) {
        ch->slots[s]->pg_phase = p->pg_phase[s];
        ch->slots[s]->out = p->out[s];
        ch->slots[s]->prout = p->prout[s];
        ch->slots[s]->fbmod = p->fbmod[s];
    }
}

static int OPL3_MonoSame(const mono_pair* a, const mono_pair* b) {
    int s;
    for (s = 0; s < 2; s++) {
        if (a->pg_phase[s] != b->pg_phase[s] || a->out[s] != b->out[s] || a->prout[s] != b->prout[s] ||
            a->fbmod[s] != b->fbmod[s]) {
            return 0;
        }
    }
    return 1;
}

/* The longest stretch the channels' ends are looked for in before a
 * channel is worked through the whole rest. */
#define MONO_MAX_TAIL ((Bit64u)1 << 20)

/* Channel `ch` after `n` samples of rest. */
static void OPL3_MonoRestChannel(opl3_chip* chip, opl3_channel* ch, const mono_clock* c, Bit64u n) {
    Bit32u inc[2][8];
    mono_pair start, end, first;
    int s, v, moves = 0;
    Bit64u j, w;
    OPL3_MonoSave(ch, &start);
    for (s = 0; s < 2; s++) {
        OPL3_MonoIncs(chip, ch->slots[s], inc[s]);
        for (v = 0; v < 8; v++) moves |= inc[s][v] != 0;
    }

    if (!moves) {
        /* Two samples bring each output to 0 or -1; from then on the four
         * outputs are the whole state, so it comes back within 16 samples
         * and goes round from there. */
        Bit64u seen[16];
        for (v = 0; v < 16; v++) seen[v] = ~(Bit64u)0;
        for (j = 0; j < n; j++) {
            if (j >= 2) {
                int key = (ch->slots[0]->prout & 1) | (ch->slots[0]->out & 1) << 1 |
                          (ch->slots[1]->prout & 1) << 2 | (ch->slots[1]->out & 1) << 3;
                if (seen[key] != ~(Bit64u)0) {
                    n = j + (n - j) % (j - seen[key]);
                    for (; j < n; j++) OPL3_MonoRestSample(chip, ch, c, j);
                    break;
                }
                seen[key] = j;
            }
            OPL3_MonoRestSample(chip, ch, c, j);
        }
        return;
    }

    /* The last w samples, begun from each of the 16 ways the outputs could
     * stand there; when all end alike, that is the end. */
    for (w = 16; w <= MONO_MAX_TAIL && 2 * w < n; w *= 16) {
        int cand;
        for (cand = 0; cand < 16; cand++) {
            for (s = 0; s < 2; s++) {
                ch->slots[s]->pg_phase = OPL3_MonoPhaseAt(c, inc[s], start.pg_phase[s], n - w);
                ch->slots[s]->prout = (Bit16s) - ((cand >> (2 * s)) & 1);
                ch->slots[s]->out = (Bit16s) - ((cand >> (2 * s + 1)) & 1);
            }
            for (j = n - w; j < n; j++) OPL3_MonoRestSample(chip, ch, c, j);
            OPL3_MonoSave(ch, cand == 0 ? &first : &end);
            if (cand != 0 && !OPL3_MonoSame(&first, &end)) break;
        }
        if (cand == 16) return;
    }
    /* A short rest, or outputs that keep their start in mind: worked
     * through from the start. */
    OPL3_MonoLoad(ch, &start);
    for (j = 0; j < n; j++) OPL3_MonoRestSample(chip, ch, c, j);
}

/* The noise generator `n` samples on. OPL3_NoiseGenerate's step is linear
 * over the bits: it shifts right and, when bit 0 was set, adds 800302h
 * before the shift. So the step's matrix, a column a bit, is squared for
 * each bit of n. */
static Bit32u OPL3_MonoNoiseStep(Bit32u noise) { return ((noise & 0x01) ? noise ^ 0x800302 : noise) >> 1; }

static Bit32u OPL3_MonoNoiseApply(const Bit32u col[32], Bit32u x) {
    Bit32u y = 0;
    int b;
    for (b = 0; b < 32; b++) {
        if ((x >> b) & 1) y ^= col[b];
    }
    return y;
}

static Bit32u OPL3_MonoNoiseAfter(Bit32u noise, Bit64u n) {
    Bit32u col[32], sq[32];
    int b;
    for (b = 0; b < 32; b++) col[b] = OPL3_MonoNoiseStep((Bit32u)1 << b);
    while (n) {
        if (n & 1) noise = OPL3_MonoNoiseApply(col, noise);
        n >>= 1;
        if (!n) break;
        for (b = 0; b < 32; b++) sq[b] = OPL3_MonoNoiseApply(col, col[b]);
        memcpy(col, sq, sizeof(col));
    }
    return noise;
}

void NukedMonoRest(opl3_chip* chip, nuked_mono* m, Bit64u samples) {
    mono_clock c;
    int ii;
    if (samples == 0) return;
    c.timer = chip->timer;
    c.vibpos = chip->vibpos;
    c.tremolopos = chip->tremolopos;
    c.tremolo = chip->tremolo;
    for (ii = 0; ii < 18; ii++) {
        opl3_channel* ch = &chip->channel[ii];
        Bit64u ops = (Bit64u)1 << (ch->slots[0] - chip->slot) | (Bit64u)1 << (ch->slots[1] - chip->slot);
        /* Still operators stay as they are. */
        if ((m->asleep & ops) == ops) continue;
        OPL3_MonoRestChannel(chip, ch, &c, samples);
        m->asleep &= ~ops;
        m->valid[ch->slots[0] - chip->slot] = 0;
        m->valid[ch->slots[1] - chip->slot] = 0;
    }
    OPL3_MonoClockAt(chip, &c, samples);
    chip->noise = OPL3_MonoNoiseAfter(chip->noise, samples);
    chip->writebuf_samplecnt += samples;
    m->mix_valid = 0;
}
