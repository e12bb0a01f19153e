// SPDX-License-Identifier: GPL-2.0-or-later
// fm_sound_test.cpp - the unit FmSound at the port level: the pacing of every
// register write, the note table, clearing, detection and the choice of output.
#include "sound/fm_sound.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/backends/test/test_backend.h"
#include "platform/devices/fm_chip.h"
#include "platform/devices/speaker.h"
#include "platform/hub/runtime.h"

namespace {

using RegWrites = std::vector<std::pair<uint8_t, uint8_t>>;

struct Decoded {
    RegWrites writes;      // register writes, each made with the full pacing
    int status_reads = 0;  // reads of 388h outside the pacing
    int other = 0;         // accesses to any other port
    bool paced = true;     // every write had 6 reads after the index, 35 after the data
};

// Reads the recorded port accesses as FM register writes.
Decoded Decode() {
    Decoded d;
    const auto& p = plat::test::Ports();
    for (size_t i = 0; i < p.size();) {
        const plat::PortAccess& a = p[i];
        if (a.port != 0x388 && a.port != 0x389) {
            ++d.other;
            ++i;
        } else if (!a.write && a.port == 0x388) {
            ++d.status_reads;
            ++i;
        } else if (a.write && a.port == 0x388) {
            auto reads = [&](size_t from, int n) {
                for (int k = 0; k < n; ++k)
                    if (from + k >= p.size() || p[from + k].write || p[from + k].port != 0x388) return false;
                return true;
            };
            bool ok = reads(i + 1, 6) && i + 7 < p.size() && p[i + 7].write && p[i + 7].port == 0x389 &&
                      reads(i + 8, 35);
            if (!ok) {
                d.paced = false;
                return d;
            }
            d.writes.emplace_back(a.value, p[i + 7].value);
            i += 43;
        } else {
            d.paced = false;  // a data write or read without its index write
            return d;
        }
    }
    return d;
}

class FmSound : public ::testing::Test {
protected:
    void SetUp() override {
        plat::test::Fresh();
        plat::audio::Reset();
        FmPresent = false;
        FmEnabled = false;
    }
    void TearDown() override { plat::fm::OverrideStatus(nullptr); }
    static void Present() {
        FmPresent = true;
        FmEnabled = true;
    }
};

// The ten writes of a 440 Hz note, in order: channel 8's modulator (operator
// 0x12) and carrier (operator 0x15), then its frequency word.
const RegWrites kNote440 = {
    {0x32, 0x01},  // modulator: multiple 1; no tremolo, vibrato, sustain hold or rate scaling
    {0x52, 0x10},  // modulator: no level scaling, total level 16 (12 dB down)
    {0x72, 0xF0},  // modulator: attack rate 15, decay rate 0
    {0x92, 0x77},  // modulator: sustain level 7, release rate 7
    {0x35, 0x01},  // carrier: as the modulator
    {0x55, 0x00},  // carrier: no level scaling, total level 0 (full output)
    {0x75, 0xF0},  // carrier: attack rate 15, decay rate 0
    {0x95, 0x77},  // carrier: sustain level 7, release rate 7
    {0xA8, 0x41},  // F-number 577 (0x241), low byte
    {0xB8, 0x32},  // key on 0x20 | block 4 << 2 | F-number bits 8-9 (2)
};

TEST_F(FmSound, NoteOnWritesTheInstrumentThenTheFrequencyWord) {
    struct Case {
        uint16_t hz;
        uint8_t a8, b8;
    };
    const Case cases[] = {
        {0, 0x0A, 0x24},     {1, 0x0A, 0x24},     {64, 0x9F, 0x26},   {65, 0x55, 0x29},   {100, 0x0C, 0x2A},
        {128, 0x9F, 0x2A},   {129, 0x52, 0x2D},   {150, 0x89, 0x2D},  {440, 0x41, 0x32},  {2000, 0x8F, 0x3A},
        {2048, 0x9F, 0x3A},  {2049, 0x50, 0x3D},  {6241, 0xFF, 0x3F}, {6243, 0xFF, 0x3F}, {6244, 0xFF, 0x3F},
        {32767, 0xFF, 0x3F}, {65535, 0xFF, 0x3F},
    };
    Present();
    for (const Case& c : cases) {
        plat::test::ClearPorts();
        FmNoteOn(c.hz);
        Decoded d = Decode();
        RegWrites want(kNote440.begin(), kNote440.end() - 2);  // the instrument is the same at every pitch
        want.emplace_back(0xA8, c.a8);
        want.emplace_back(0xB8, c.b8);
        EXPECT_TRUE(d.paced) << c.hz;
        EXPECT_EQ(d.writes, want) << c.hz;
        EXPECT_EQ(d.status_reads + d.other, 0) << c.hz;
    }
}

TEST_F(FmSound, NoteOffClearsChannelEightsKeyWordOnly) {
    Present();
    FmNoteOff();
    Decoded d = Decode();
    EXPECT_TRUE(d.paced);
    EXPECT_EQ(d.writes, (RegWrites{{0xB8, 0x00}}));
}

TEST_F(FmSound, WithoutTheChipNoteCallsTouchNoPort) {
    FmEnabled = true;
    FmNoteOn(440);
    FmNoteOff();
    EXPECT_TRUE(plat::test::Ports().empty());
}

TEST_F(FmSound, ResetWritesRegisterOneAroundEveryRegisterUpToF5) {
    FmReset(FmPorts);
    Decoded d = Decode();
    RegWrites want = {{0x01, 0x20}};
    for (unsigned r = 0x02; r <= 0xF5; ++r) want.emplace_back(static_cast<uint8_t>(r), 0x00);
    want.emplace_back(0x01, 0x00);
    EXPECT_TRUE(d.paced);
    ASSERT_EQ(d.writes.size(), 246u);
    EXPECT_EQ(d.writes, want);
}

TEST_F(FmSound, WriteUsesThePortsItIsGiven) {
    const FmPortPair other = {0x220, 0x221};
    FmWrite(0x20, 0x01, other);
    const auto& p = plat::test::Ports();
    ASSERT_EQ(p.size(), 43u);
    EXPECT_EQ(p[0].port, 0x220);
    EXPECT_EQ(p[7].port, 0x221);
    for (size_t i : {size_t{1}, size_t{8}, size_t{42}}) EXPECT_EQ(p[i].port, 0x220);
}

const RegWrites kDetectWrites = {{0x04, 0x60}, {0x04, 0x80}, {0x02, 0xFF},
                                 {0x04, 0x21}, {0x04, 0x60}, {0x04, 0x80}};

TEST_F(FmSound, DetectDecidesOnTheTopThreeStatusBitsBeforeAndAfterTheWait) {
    struct Case {
        uint8_t before, after;
        bool found;
    };
    const Case cases[] = {
        {0x00, 0xC0, true},  {0x1F, 0xDF, true},  {0x06, 0xC6, true},  {0x20, 0xC0, false},
        {0x40, 0xC0, false}, {0x80, 0xC0, false}, {0x00, 0xE0, false}, {0x00, 0x40, false},
        {0x00, 0x80, false}, {0x00, 0x00, false}, {0xFF, 0xFF, false}, {0x00, 0xA0, false},
    };
    for (const Case& c : cases) {
        plat::test::Fresh();
        uint64_t start = plat::test::Now();
        // The detection's only wait is its 1 ms Delay: before it the first byte, after it the second.
        plat::fm::OverrideStatus([&] { return plat::test::Now() < start + 1000 ? c.before : c.after; });
        EXPECT_EQ(FmDetect(FmPorts), c.found) << int(c.before) << " " << int(c.after);
        Decoded d = Decode();
        EXPECT_TRUE(d.paced);
        EXPECT_EQ(d.writes, kDetectWrites);
        EXPECT_EQ(d.status_reads, 2);
        EXPECT_EQ(plat::test::Now(), start + 1000);
    }
}

// The modelled chip is found unless the machine has none; without it, 388h
// reads FFh like any port without a device. FmInit clears only a chip it found.
TEST_F(FmSound, InitFindsAndClearsTheChipOfEachSoundChoice) {
    struct Case {
        plat::SoundOutput sound;
        bool found;
    };
    const Case cases[] = {
        {plat::SoundOutput::Fm, true}, {plat::SoundOutput::Speaker, false}, {plat::SoundOutput::Off, true}};
    for (const Case& c : cases) {
        plat::test::Fresh({.sound = c.sound});
        FmPresent = false;
        FmEnabled = false;
        FmInit();
        Decoded d = Decode();
        const int sound = static_cast<int>(c.sound);
        EXPECT_EQ(FmPresent, c.found) << sound;
        EXPECT_TRUE(FmEnabled) << sound;
        EXPECT_TRUE(d.paced) << sound;
        ASSERT_GE(d.writes.size(), 6u) << sound;
        EXPECT_EQ(RegWrites(d.writes.begin(), d.writes.begin() + 6), kDetectWrites) << sound;
        EXPECT_EQ(d.writes.size(), c.found ? 6u + 246u : 6u) << sound;
        bool reads_ff = true;
        for (const auto& a : plat::test::Ports())
            if (!a.write) reads_ff &= a.value == 0xFF;
        EXPECT_EQ(reads_ff, !c.found) << sound;
    }
}

TEST_F(FmSound, ReservedToneTouchesNothingOnEitherOutput) {
    for (bool present : {false, true}) {
        FmPresent = present;
        FmEnabled = true;
        PlayTone(present ? 440 : 1000);
        plat::test::ClearPorts();
        PlayTone(32767);
        EXPECT_TRUE(plat::test::Ports().empty()) << present;
        EXPECT_EQ(plat::speaker::Current().Sounding(), !present);
        StopTone();
    }
}

TEST_F(FmSound, ChipTonesNeverReachTheSpeaker) {
    Present();
    PlayTone(440);
    StopTone();
    PlayTone(20000);
    PlayTone(0);
    Decoded d = Decode();
    EXPECT_EQ(d.other, 0);
    RegWrites keys;
    for (auto w : d.writes)
        if (w.first == 0xA8 || w.first == 0xB8) keys.push_back(w);
    EXPECT_EQ(keys, (RegWrites{{0xA8, 0x41},
                               {0xB8, 0x32},
                               {0xB8, 0x00},
                               {0xA8, 0xFF},
                               {0xB8, 0x3F},
                               {0xA8, 0x0A},
                               {0xB8, 0x24}}));
}

TEST_F(FmSound, SpeakerTakesEveryToneUnchanged) {
    struct Case {
        uint16_t hz;
        std::optional<uint32_t> divisor;  // none: the speaker is left as it was
    };
    const Case cases[] = {{0, {}},      {18, {}},    {19, 62799}, {440, 2711},
                          {1000, 1193}, {20000, 59}, {65535, 18}};
    FmEnabled = true;  // and FmPresent false: no chip answered
    for (const Case& c : cases) {
        plat::test::Fresh();
        PlayTone(c.hz);
        const plat::speaker::State& s = plat::speaker::Current();
        bool fm_touched = false;
        for (const auto& a : plat::test::Ports()) fm_touched |= a.port == 0x388 || a.port == 0x389;
        EXPECT_FALSE(fm_touched) << c.hz;
        if (c.divisor) {
            EXPECT_TRUE(s.Sounding()) << c.hz;
            EXPECT_EQ(s.divisor, *c.divisor) << c.hz;
            StopTone();
            EXPECT_FALSE(plat::speaker::Current().Sounding()) << c.hz;
        } else {
            EXPECT_TRUE(plat::test::Ports().empty()) << c.hz;
        }
    }
}

}  // namespace
