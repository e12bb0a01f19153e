// SPDX-License-Identifier: GPL-2.0-or-later
// fm_fuzz.cpp - libFuzzer target: decodes its input into register writes of
// the FM chip and runs of samples, fed alike to two Nuked OPL3 cores, one made
// by the core's own OPL3_Generate and one by the mono generator that passes
// over still operators, and aborts on the first sample where they differ.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "platform/audio/nuked/nuked_mono.h"
#include "platform/audio/opl_core.h"

namespace {

// Work per input stays small, so that the fuzzer tries many of them: at most
// 82 ms of the chip's sound, time enough for a fast envelope to rise, fall and
// rest. (Under the fuzzer's sanitizers a sample of each core costs about 6 us.)
constexpr long kMaxSamplesPerInput = 4096;
constexpr int kMaxOps = 1024;

// The operators' register offsets, 00h-15h without the gaps.
constexpr uint8_t kOperators[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x08, 0x09, 0x0A,
                                  0x0B, 0x0C, 0x0D, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15};

struct Pair {
    opl3_chip ref;
    opl3_chip fast;
    nuked_mono mono;
    long made = 0;

    void Reset() {
        OPL3_Reset(&ref, plat::audio::kChipRate);
        OPL3_Reset(&fast, plat::audio::kChipRate);
        NukedMonoReset(&mono);
        made = 0;
    }
    void Write(uint16_t reg, uint8_t value) {
        OPL3_WriteReg(&ref, reg, value);
        NukedMonoWrite(&fast, &mono, reg, value);
    }
    void Run(long samples) {
        for (long i = 0; i < samples; ++i, ++made) {
            Bit16s frame[2];
            OPL3_Generate(&ref, frame);
            const Bit16s got = NukedMonoGenerate(&fast, &mono);
            if (got != frame[0]) {
                std::fprintf(stderr, "fm_fuzz: sample %ld is %d, OPL3_Generate made %d\n", made, got,
                             frame[0]);
                std::abort();
            }
        }
    }
};

// One register write, its value often one that brings operators to rest or
// wakes them: F-numbers 0 and 1 in the low blocks, the lowest level, the
// fastest release, every waveform, both connections and any feedback, keys on
// and off, rhythm mode, the waveform select, and at times the OPL3's second
// bank, its four-operator pairs and its mode bit; else any value, or any
// register.
void Write(FuzzedDataProvider& in, Pair& p) {
    const int bank = in.ConsumeIntegralInRange(0, 7) == 0 ? 0x100 : 0;
    const int op = kOperators[in.ConsumeIntegralInRange<size_t>(0, std::size(kOperators) - 1)];
    const int ch = in.ConsumeIntegralInRange(0, 8);
    const bool pick = in.ConsumeBool();  // the value picked for rest and waking, or any
    const uint8_t any = in.ConsumeIntegral<uint8_t>();
    int reg = 0, value = any;
    switch (in.ConsumeIntegralInRange(0, 12)) {
    case 0: reg = bank | (0x20 + op); break;  // tremolo, vibrato, sustain, KSR, multiple
    case 1:
        reg = bank | (0x40 + op);
        if (pick) value = 0x3F;
        break;
    case 2: reg = bank | (0x60 + op); break;  // attack and decay
    case 3:
        reg = bank | (0x80 + op);
        if (pick) value = any | 0x0F;
        break;
    case 4: reg = bank | (0xE0 + op); break;  // waveform
    case 5:
        reg = bank | (0xA0 + ch);
        if (pick) value = any & 1;
        break;
    case 6:
        reg = bank | (0xB0 + ch);
        if (pick) value = any & 0x27;  // key bit, block 0 or 1, F-number's high bits
        break;
    case 7: reg = bank | (0xC0 + ch); break;
    case 8: reg = 0xBD; break;
    case 9:
        reg = 0x01;
        if (pick) value = any & 0x20;
        break;
    case 10:
        reg = 0x105;
        if (pick) value = any & 1;
        break;
    case 11: reg = 0x104; break;
    default: reg = bank | in.ConsumeIntegral<uint8_t>(); break;
    }
    p.Write(static_cast<uint16_t>(reg), static_cast<uint8_t>(value));
}

// Samples to run: mostly a few, now and then enough for an envelope to end.
long PickRun(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: return in.ConsumeIntegralInRange<long>(0, kMaxSamplesPerInput);
    case 1:
    case 2: return in.ConsumeIntegralInRange<long>(0, 1024);
    default: return in.ConsumeIntegralInRange<long>(0, 64);
    }
}

Pair pair;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    pair.Reset();
    for (int ops = 0; ops < kMaxOps && in.remaining_bytes() > 0 && pair.made < kMaxSamplesPerInput; ++ops) {
        if (in.ConsumeIntegralInRange(0, 2) != 0) {
            Write(in, pair);
        } else {
            pair.Run(std::min(PickRun(in), kMaxSamplesPerInput - pair.made));
        }
    }
    // A few samples more, so that the last writes are heard too.
    pair.Run(std::min(64L, kMaxSamplesPerInput - pair.made));
    return 0;
}
