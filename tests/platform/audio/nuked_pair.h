// SPDX-License-Identifier: GPL-2.0-or-later
// nuked_pair.h - two Nuked OPL3 cores fed the same register writes, one made
// by the core's own OPL3_Generate and one by the mono generator, compared
// sample for sample; and a random register write for them, chosen to bring
// operators to rest and wake them. Shared by the mono generator's tests and
// the fuzzer fm_fuzz, from any source of choices.
#pragma once

#include <cstdint>
#include <iterator>

#include "platform/audio/nuked/nuked_mono.h"
#include "platform/audio/opl_core.h"

namespace nuked {

// The operators' register offsets, 00h-15h without the gaps.
constexpr uint8_t kOperators[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x08, 0x09, 0x0A,
                                  0x0B, 0x0C, 0x0D, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15};

struct Pair {
    Pair() { Reset(); }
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
    // Runs `samples`; the first sample that differs (counted from the
    // reset, its values in `expected` and `actual`), or -1.
    long Run(long samples) {
        for (long i = 0; i < samples; ++i, ++made) {
            Bit16s frame[2];
            OPL3_Generate(&ref, frame);
            const Bit16s got = NukedMonoGenerate(&fast, &mono);
            if (got != frame[0]) {
                expected = frame[0];
                actual = got;
                return made;
            }
        }
        return -1;
    }
    opl3_chip ref;
    opl3_chip fast;
    nuked_mono mono;
    long made = 0;
    int expected = 0, actual = 0;
};

// One register write: an operator's or a channel's register (at times in
// the OPL3's second bank), rhythm mode, the waveform select, the OPL3's
// four-operator pairs or its mode bit, or any register. Half the time its
// value is one picked to bring operators to rest or wake them: the lowest
// level, the fastest release, F-numbers 0 and 1, keys on and off in blocks
// 0 and 1, both outputs of a channel, rhythm mode off, OPL2 mode; else any
// value. `in` gives the choices: Below(n) one of [0, n), Byte() any byte.
template <class Choices>
void RandomWrite(Choices& in, Pair& p) {
    const int bank = in.Below(8) == 0 ? 0x100 : 0;
    const int op = kOperators[in.Below(std::size(kOperators))];
    const int ch = static_cast<int>(in.Below(9));
    const bool pick = in.Below(2) != 0;
    const int any = in.Byte();
    int reg = 0, value = any;
    switch (in.Below(13)) {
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
        if (pick) value = any & 0x01;
        break;
    case 6:
        reg = bank | (0xB0 + ch);
        if (pick) value = any & 0x27;  // key bit, block 0 or 1, F-number's high bits
        break;
    case 7:
        reg = bank | (0xC0 + ch);
        if (pick) value = any | 0x30;
        break;
    case 8:
        reg = 0xBD;
        if (pick) value = any & 0xDF;
        break;
    case 9:
        reg = 0x01;
        if (pick) value = any & 0x20;
        break;
    case 10:
        reg = 0x105;
        if (pick) value = 0x00;
        break;
    case 11: reg = 0x104; break;  // four-operator pairs
    default: reg = bank | in.Byte(); break;
    }
    p.Write(static_cast<uint16_t>(reg), static_cast<uint8_t>(value));
}

}  // namespace nuked
