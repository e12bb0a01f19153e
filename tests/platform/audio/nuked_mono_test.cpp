// SPDX-License-Identifier: GPL-2.0-or-later
// nuked_mono_test.cpp - the mono generator that passes over still operators
// against the core's own OPL3_Generate: the same left output, sample for
// sample, for the game's tones and for register streams chosen to reach
// every way an operator comes to rest and wakes again.
#include "platform/audio/nuked/nuked_mono.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/opl_core.h"

namespace {

// Two cores fed the same writes: one made by OPL3_Generate, one by the mono generator.
struct Pair {
    Pair() {
        OPL3_Reset(&ref, plat::audio::kChipRate);
        OPL3_Reset(&fast, plat::audio::kChipRate);
        NukedMonoReset(&mono);
    }
    void Write(uint16_t reg, uint8_t value) {
        OPL3_WriteReg(&ref, reg, value);
        NukedMonoWrite(&fast, &mono, reg, value);
    }
    // Runs `samples`; the first sample that differs, or -1.
    long Run(long samples) {
        for (long i = 0; i < samples; ++i, ++made) {
            Bit16s frame[2];
            OPL3_Generate(&ref, frame);
            Bit16s got = NukedMonoGenerate(&fast, &mono);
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

#define EXPECT_SAME(pair, samples, what)                                                                   \
    do {                                                                                                   \
        long at = (pair).Run(samples);                                                                     \
        EXPECT_EQ(at, -1) << (what) << ": at sample " << at << " expected " << (pair).expected << ", got " \
                          << (pair).actual;                                                                \
        if (at != -1) return;                                                                              \
    } while (0)

// The game's instrument on channel 8 (modulator 12h, carrier 15h).
void Instrument(Pair& p) {
    const uint8_t regs[][2] = {{0x32, 0x01}, {0x52, 0x10}, {0x72, 0xF0}, {0x92, 0x77},
                               {0x35, 0x01}, {0x55, 0x00}, {0x75, 0xF0}, {0x95, 0x77}};
    for (const auto& r : regs) p.Write(r[0], r[1]);
}

// The game's start: waveform select on, every register from 02h to F5h
// cleared, waveform select off again.
void GameReset(Pair& p) {
    p.Write(0x01, 0x20);
    for (unsigned reg = 0x02; reg <= 0xF5; ++reg) p.Write(static_cast<uint16_t>(reg), 0x00);
    p.Write(0x01, 0x00);
}

TEST(NukedMono, TheGamesTonesComeOutAsTheCoreMakesThem) {
    Pair p;
    GameReset(p);
    EXPECT_SAME(p, 2000, "after the reset");
    // Tones from the prize sweep's range and the shot's, each keyed on for
    // a while, some keyed off before the next, some not; then the release.
    const unsigned fnums[] = {0x241, 0x16B, 0x3FF, 0x001, 0x2AE, 0x100, 0x0C8};
    for (unsigned i = 0; i < sizeof fnums / sizeof fnums[0]; ++i) {
        Instrument(p);
        p.Write(0xA8, static_cast<uint8_t>(fnums[i] & 0xFF));
        p.Write(0xB8, static_cast<uint8_t>(((fnums[i] >> 8) & 3) | ((i % 7) << 2) | 0x20));
        EXPECT_SAME(p, 300 + 97 * static_cast<long>(i), "a tone");
        if (i % 2) {
            p.Write(0xB8, 0x00);
            EXPECT_SAME(p, 40, "a key-off");
        }
    }
    p.Write(0xB8, 0x00);
    EXPECT_SAME(p, 50000, "the last release");
}

// One register write picked to bring operators to rest and out of it:
// F-numbers 0 and 1 in blocks 0 and 1, fast and slow releases, feedback,
// both connections, every waveform, tremolo and vibrato, rhythm mode on
// and off, and at times the OPL3's second bank and its mode bit.
struct Picker {
    explicit Picker(uint32_t seed) : rng(seed) {}
    uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); }
    uint8_t Byte() { return static_cast<uint8_t>(Below(256)); }
    void Write(Pair& p) {
        static const uint8_t operators[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x08, 0x09, 0x0A,
                                            0x0B, 0x0C, 0x0D, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
        uint16_t bank = Below(8) == 0 ? 0x100 : 0;
        uint8_t op = operators[Below(18)];
        uint8_t ch = static_cast<uint8_t>(Below(9));
        switch (Below(12)) {
        case 0: p.Write(bank | (0x20 + op), Byte()); break;  // tremolo, vibrato, sustain, KSR, multiple
        case 1: p.Write(bank | (0x40 + op), Below(2) ? 0x3F : Byte()); break;  // level
        case 2: p.Write(bank | (0x60 + op), Byte()); break;                    // attack and decay
        case 3: p.Write(bank | (0x80 + op), Below(2) ? 0x0F : Byte()); break;  // sustain and release
        case 4: p.Write(bank | (0xE0 + op), static_cast<uint8_t>(Below(8))); break;
        case 5: p.Write(bank | (0xA0 + ch), static_cast<uint8_t>(Below(3) == 0 ? Below(2) : Byte())); break;
        case 6:
            p.Write(bank | (0xB0 + ch), static_cast<uint8_t>(Below(2) ? 0x20 | Below(32) : Below(32)));
            break;
        case 7: p.Write(bank | (0xC0 + ch), static_cast<uint8_t>(0x30 | Below(16))); break;
        case 8:
            p.Write(0xBD,
                    static_cast<uint8_t>(Below(4) == 0 ? 0x20 | Below(32) : Below(0x20) | (Below(4) << 6)));
            break;
        case 9: p.Write(0x01, Below(2) ? 0x20 : 0x00); break;
        case 10: p.Write(0x105, Below(4) == 0 ? 0x01 : 0x00); break;
        default: p.Write(0x104, static_cast<uint8_t>(Below(64))); break;  // four-operator pairs
        }
    }
    std::mt19937 rng;
};

TEST(NukedMono, RandomRegisterStreamsComeOutAsTheCoreMakesThem) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Pair p;
        Picker pick(seed);
        if (seed % 2) GameReset(p);
        for (int burst = 0; burst < 120; ++burst) {
            uint32_t writes = 1 + pick.Below(6);
            for (uint32_t w = 0; w < writes; ++w) pick.Write(p);
            // Mostly short gaps, now and then one long enough for releases to end.
            long gap = pick.Below(8) == 0 ? 2000 + pick.Below(6000) : pick.Below(200);
            EXPECT_SAME(p, gap, "seed " + std::to_string(seed) + ", burst " + std::to_string(burst));
        }
    }
}

}  // namespace
