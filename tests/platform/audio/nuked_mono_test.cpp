// SPDX-License-Identifier: GPL-2.0-or-later
// nuked_mono_test.cpp - the mono generator that passes over still operators
// against the core's own OPL3_Generate: the same left output, sample for
// sample, for the game's tones and for register streams chosen to reach
// every way an operator comes to rest and wakes again; and the chip's clock
// stopped at rest: the game's sounds, and random states at rest, come out
// after rests of any length as from a core stepped through them.
#include "platform/audio/nuked/nuked_mono.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game_state.h"
#include "laser.h"
#include "nuked_pair.h"
#include "platform/audio/audio.h"
#include "platform/audio/opl_core.h"
#include "platform/backends/test/test_backend.h"
#include "platform/graphics/graph.h"
#include "platform/hub/hub.h"
#include "screens.h"
#include "sound/fm_sound.h"

namespace {

using nuked::Pair;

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

// Random register writes (nuked::RandomWrite) from a seed.
struct Picker {
    explicit Picker(uint32_t seed) : rng(seed) {}
    uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); }
    uint8_t Byte() { return static_cast<uint8_t>(Below(256)); }
    void Write(Pair& p) { nuked::RandomWrite(*this, p); }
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

// --- The chip's clock stopped at rest ----------------------------------------

// The counters and every operator's lasting state (the envelope's scratch,
// eg_inc and eg_out, is made afresh before it is read): the first that
// differs between two chips, or "".
std::string StateDiff(const opl3_chip& a, const opl3_chip& b) {
    if (a.timer != b.timer) return "timer";
    if (a.noise != b.noise) return "noise";
    if (a.vibpos != b.vibpos) return "vibpos";
    if (a.tremolopos != b.tremolopos || a.tremolo != b.tremolo) return "tremolo";
    if (a.writebuf_samplecnt != b.writebuf_samplecnt) return "writebuf_samplecnt";
    for (int i = 0; i < 36; ++i) {
        const opl3_slot &x = a.slot[i], &y = b.slot[i];
        if (x.pg_phase != y.pg_phase || x.out != y.out || x.prout != y.prout || x.fbmod != y.fbmod)
            return "operator " + std::to_string(i);
    }
    return "";
}

// Keyed off everywhere, in OPL2 mode without rhythm, every channel wired as
// an OPL2's and every operator releasing fast: the chip comes to rest with
// whatever F-numbers, blocks, feedback, waveforms, vibrato and phases the
// writes before left.
void BringToRest(Pair& p, Picker& pick) {
    p.Write(0x105, 0x00);
    p.Write(0xBD, static_cast<uint8_t>(pick.Byte() & 0xC0));
    for (uint16_t bank : {uint16_t{0x000}, uint16_t{0x100}}) {
        for (uint8_t ch = 0; ch < 9; ++ch) {
            p.Write(static_cast<uint16_t>(bank | (0xB0 + ch)), static_cast<uint8_t>(pick.Below(32)));
            p.Write(static_cast<uint16_t>(bank | (0xC0 + ch)), static_cast<uint8_t>(0x30 | pick.Below(16)));
        }
        for (uint8_t op : nuked::kOperators)
            p.Write(static_cast<uint16_t>(bank | (0x80 + op)), static_cast<uint8_t>(pick.Byte() | 0x0F));
    }
}

TEST(NukedMono, StatesAtRestMoveOnAsTheCoreSteppedThroughTheRest) {
    int rests = 0;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        Pair p;
        Picker pick(1000 + seed);
        if (seed % 2) GameReset(p);
        for (int round = 0; round < 4; ++round) {
            const std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round);
            for (int burst = 0; burst < 20; ++burst) {
                uint32_t writes = 1 + pick.Below(6);
                for (uint32_t w = 0; w < writes; ++w) pick.Write(p);
                EXPECT_SAME(p, pick.Below(300), where);
            }
            BringToRest(p, pick);
            EXPECT_SAME(p, 600, where + ", releasing");
            ASSERT_TRUE(NukedMonoAtRest(&p.fast, &p.mono)) << where;
            // A few samples, a few thousand, or more than the timer's wrap
            // and the vibrato's and tremolo's cycles.
            const long lengths[] = {1 + static_cast<long>(pick.Below(40)),
                                    41 + static_cast<long>(pick.Below(3000)),
                                    65536 + static_cast<long>(pick.Below(80000))};
            const long length = lengths[pick.Below(3)];
            for (long i = 0; i < length; ++i) {
                Bit16s frame[2];
                OPL3_Generate(&p.ref, frame);
                ASSERT_TRUE(frame[0] <= 0 && frame[0] >= -36) << where << ": " << frame[0] << " at rest";
            }
            NukedMonoRest(&p.fast, &p.mono, static_cast<Bit64u>(length));
            ++rests;
            EXPECT_EQ(StateDiff(p.ref, p.fast), "") << where << ", after " << length << " samples of rest";
            EXPECT_SAME(p, 2000, where + ", after the rest");
        }
    }
    EXPECT_EQ(rests, 64);
}

// A modulator whose feedback it puts out at its floor decides its next
// output where its phase stands on a half-wave's edge: 0 or -1 then depends
// on the outputs before, back to where the phase came to that edge. With a
// phase step of 8 (F-number 16, block 0) the phase rests 64 samples on each
// edge, 200h from sample 32768 after the key-on on. Rests short and long,
// ending before, on and after that edge.
TEST(NukedMono, FeedbackAtRestRemembersWhereThePhaseCameToItsEdge) {
    // Where each rest ends, in samples after the key-on.
    const long ends[] = {150, 200, 500, 32740, 32770, 32781, 32790, 32801, 32812, 32820, 32831, 32850, 32900};
    for (long end : ends) {
        Pair p;
        GameReset(p);
        // Channel 0: feedback 7, both operators attacking at once and
        // releasing fast.
        const uint8_t regs[][2] = {{0x20, 0x01}, {0x23, 0x01}, {0x40, 0x00}, {0x43, 0x00}, {0x60, 0xF0},
                                   {0x63, 0xF0}, {0x80, 0x0F}, {0x83, 0x0F}, {0xC0, 0x0E}, {0xA0, 0x10}};
        for (const auto& r : regs) p.Write(r[0], r[1]);
        p.Write(0xB0, 0x20);
        EXPECT_SAME(p, 3, "the key-on");
        p.Write(0xB0, 0x00);
        long length = end - 3;
        while (!NukedMonoAtRest(&p.fast, &p.mono) && length > 1) {
            EXPECT_SAME(p, 1, "the release");
            --length;
        }
        ASSERT_TRUE(NukedMonoAtRest(&p.fast, &p.mono)) << end;
        for (long i = 0; i < length; ++i) {
            Bit16s frame[2];
            OPL3_Generate(&p.ref, frame);
        }
        NukedMonoRest(&p.fast, &p.mono, static_cast<Bit64u>(length));
        EXPECT_EQ(StateDiff(p.ref, p.fast), "") << "a rest to " << end << " samples after the key-on";
        EXPECT_SAME(p, 200, "after a rest to " + std::to_string(end) + " samples after the key-on");
    }
}

constexpr uint64_t kMs = plat::test::kMs;

struct RegWrite {
    uint64_t sample;  // the chip sample before which it is made
    uint8_t reg;
    uint8_t value;
};

// Plays what the game plays on the chip, from power-on: the chip's
// detection and reset, a shot that hits (its ten steps, then the blast), half
// a minute of rest, the prize sweep and its release. Returns the register
// writes that reach the core (the timers stay in the chip's model), each at
// the chip sample its time falls in, and in `samples` the length of it all.
std::vector<RegWrite> PlayTheGamesSounds(uint64_t* samples) {
    plat::test::Fresh({});
    plat::audio::Reset();
    ResetGameState();
    const uint64_t t0 = plat::test::Now();
    FmInit();
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    AimX = 300;
    AimY = 200;
    TargetsLeft = 1;
    LasersLeft = 10;
    PutPixel(319, 219, 15);
    FireLaser();
    plat::WaitFor(30000 * kMs);
    plat::test::KeyTap(plat::test::Now() + 81000 * kMs, plat::test::kSpace);
    ShowPrize();
    plat::WaitFor(2000 * kMs);
    auto sample = [t0](uint64_t t) { return (t - t0) * plat::audio::kChipRate / 1000000; };
    *samples = sample(plat::test::Now());
    std::vector<RegWrite> writes;
    uint8_t index = 0;
    for (const plat::PortAccess& a : plat::test::Ports()) {
        if (!a.write) continue;
        if (a.port == 0x388) index = a.value;
        if (a.port == 0x389 && (index < 0x02 || index > 0x04))
            writes.push_back({sample(a.time), index, a.value});
    }
    return writes;
}

// The chip as the audio path runs it, resting from the first sample at which
// it is at rest until the next write, against the core stepped through every
// sample by OPL3_Generate: the same output whenever it is made, and only the
// core's silent floor while it rests.
TEST(OplCoreRest, TheGamesSoundsComeOutAsFromACoreSteppedThroughEveryRest) {
    uint64_t samples = 0;
    const std::vector<RegWrite> writes = PlayTheGamesSounds(&samples);
    ASSERT_GT(writes.size(), 1000u);
    opl3_chip ref;
    OPL3_Reset(&ref, plat::audio::kChipRate);
    plat::audio::OplCore ours;
    bool rest = false;
    uint64_t rests = 0, rested = 0, differ = 0, first = 0, loud = 0;
    size_t next = 0;
    for (uint64_t i = 0; i < samples; ++i) {
        for (; next < writes.size() && writes[next].sample <= i; ++next) {
            OPL3_WriteReg(&ref, writes[next].reg, writes[next].value);
            ours.Write(writes[next].reg, writes[next].value);
            rest = false;
        }
        Bit16s frame[2];
        OPL3_Generate(&ref, frame);
        if (rest) {
            ours.Rest(1);
            ++rested;
            loud += frame[0] > 0 || frame[0] < -36;
            continue;
        }
        if (ours.Generate() != frame[0] && differ++ == 0) first = i;
        if (ours.AtRest()) {
            rest = true;
            ++rests;
        }
    }
    EXPECT_EQ(differ, 0u) << "of " << samples << " samples, the first at " << first;
    EXPECT_EQ(loud, 0u);
    // It rested after the reset, after each of the shot's steps, after the
    // blast through the long rest, and after the sweep.
    EXPECT_GE(rests, 12u);
    EXPECT_GT(rested, 30 * uint64_t{plat::audio::kChipRate});
}
