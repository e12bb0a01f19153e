// SPDX-License-Identifier: GPL-2.0-or-later
// runtime_test.cpp - waits, the speaker, random numbers, heap and exit paths.
#include "platform/hub/runtime.h"

#include <gtest/gtest.h>

#include "platform/backends/test/test_backend.h"
#include "platform/devices/speaker.h"
#include "platform/hub/ports.h"
#include "platform/hub/runtime_hooks.h"

namespace {

using plat::test::kMs;

// The waits add up on one clock: 0 ms leaves it at 0, 1 ms brings it to 1, and 65535 ms, the
// largest 16-bit count, brings it to 65536, where a clock kept in 16 bits of milliseconds would
// have wrapped to 0.
TEST(Delay, AdvancesTheVirtualClockExactly) {
    plat::test::Fresh();
    Delay(0);
    EXPECT_EQ(plat::test::Now(), 0u);
    Delay(1);
    EXPECT_EQ(plat::test::Now(), 1 * kMs);
    Delay(65535);
    EXPECT_EQ(plat::test::Now(), 65536 * kMs);
}

TEST(Delay, ThousandsOfWaitsDoNotDrift) {
    plat::test::Fresh();
    for (int i = 0; i < 4000; ++i) Delay(25);
    EXPECT_EQ(plat::test::Now(), 100000 * kMs);
}

TEST(Sound, ProgramsChannelTwoAndTheSpeakerGate) {
    struct Case {
        uint16_t hz;
        uint32_t divisor;
    };
    // Each divisor is the timer's input clock over the pitch, rounded down: 1193181 / 440 = 2711.8
    // gives 2711. At 19 Hz the result, 62799, still fits the 16-bit counter.
    const Case cases[] = {{19, 62799}, {440, 2711}, {2000, 596}, {20000, 59}, {65535, 18}};
    for (const Case& c : cases) {
        // A speaker left sounding by the case before would take only the two divisor bytes, so
        // each case starts silent.
        plat::test::Fresh();
        Sound(c.hz);
        const auto& s = plat::speaker::Current();
        EXPECT_TRUE(s.Sounding()) << c.hz;
        EXPECT_EQ(s.divisor, c.divisor) << c.hz;
        auto w = plat::test::PortWrites();
        ASSERT_EQ(w.size(), 4u) << c.hz;
        EXPECT_EQ(w[0], std::make_pair(uint16_t{0x61}, uint8_t{0x03}));
        // B6h selects channel 2, low byte then high byte, square wave; the two writes to 42h must
        // follow in that order. For 2711 (0A97h) they are 97h, then 0Ah.
        EXPECT_EQ(w[1], std::make_pair(uint16_t{0x43}, uint8_t{0xB6}));
        EXPECT_EQ(w[2], std::make_pair(uint16_t{0x42}, static_cast<uint8_t>(c.divisor & 0xFF)));
        EXPECT_EQ(w[3], std::make_pair(uint16_t{0x42}, static_cast<uint8_t>(c.divisor >> 8)));
    }
}

TEST(Sound, LowFrequenciesLeaveTheSpeakerAsItWas) {
    plat::test::Fresh();
    Sound(0);
    // 1193181 / 18 is 66287, too large for a 16-bit divisor.
    Sound(18);
    EXPECT_TRUE(plat::test::Ports().empty());
    Sound(1000);
    // Only the record is emptied; the 1000 Hz tone goes on, so the check below sees just what
    // Sound(18) writes.
    plat::test::ClearPorts();
    Sound(18);
    EXPECT_TRUE(plat::test::Ports().empty());
    EXPECT_EQ(plat::speaker::Current().divisor, 1193u);
}

TEST(Sound, ASoundingToneOnlyChangesPitch) {
    plat::test::Fresh();
    Sound(1000);
    plat::test::ClearPorts();
    Sound(500);
    auto w = plat::test::PortWrites();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].first, 0x42);
    EXPECT_EQ(plat::speaker::Current().divisor, 2386u);
    EXPECT_TRUE(plat::speaker::Current().Sounding());
}

TEST(Sound, NoSoundClearsOnlyTheTwoSpeakerBits) {
    plat::test::Fresh();
    // The upper four bits are set and the speaker's two are clear, so F0h comes back only if both
    // Sound and NoSound keep the upper bits.
    PortOut(0x61, 0xF0);
    Sound(1000);
    NoSound();
    EXPECT_EQ(PortIn(0x61), 0xF0);
    EXPECT_FALSE(plat::speaker::Current().Sounding());
}

TEST(Random, StaysInRangeAndRandomOneIsZero) {
    plat::test::Fresh();
    Randomize();
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(Random(1), 0);
    int seen[4] = {};
    for (int i = 0; i < 4000; ++i) {
        uint16_t r = Random(4);
        ASSERT_LT(r, 4);
        ++seen[r];
    }
    // An even spread gives about 1000 of each value; 800 leaves room for chance.
    for (int n : seen) EXPECT_GT(n, 800);
}

TEST(Random, RandomizeSeedsFromTheTimeOfDay) {
    auto draw = [](uint32_t tod) {
        plat::test::Fresh({.time_of_day = tod});
        Randomize();
        // Three draws are compared together, since a single Random(4) would agree for different
        // seeds about one time in four.
        return std::make_tuple(Random(520), Random(340), Random(4));
    };
    EXPECT_EQ(draw(100), draw(100));
    EXPECT_NE(draw(100), draw(101));
}

TEST(NumberText, DigitsWithoutPadding) {
    EXPECT_EQ(NumberText(0), "0");
    EXPECT_EQ(NumberText(7), "7");
    EXPECT_EQ(NumberText(-5), "-5");
    EXPECT_EQ(NumberText(2147483647), "2147483647");
    // The lowest int has no positive counterpart in 32 bits, so negating it before taking digits
    // would overflow.
    EXPECT_EQ(NumberText(-2147483647 - 1), "-2147483648");
}

TEST(Halt, HandsTheExitCodeAndPrintedLinesToTheTest) {
    plat::test::Fresh();
    int code = plat::test::RunUntilHalt([] {
        WriteLine("one line");
        Halt(7);
    });
    EXPECT_EQ(code, 7);
    EXPECT_EQ(plat::test::Output(), "one line\n");
}

TEST(GetMem, EndsWith203WhenTheHeapIsExhausted) {
    plat::test::Fresh();
    plat::SetHeapLimit(2000);
    int code = plat::test::RunUntilHalt([] {
        void* a = GetMem(940);
        void* b = GetMem(988);
        EXPECT_NE(a, nullptr);
        EXPECT_NE(b, nullptr);
        // The first two blocks take 1928 of the 2000 bytes, leaving at most 72, so this request
        // ends the run.
        GetMem(100);
    });
    EXPECT_EQ(code, 203);
    EXPECT_EQ(plat::test::Output(), "");
}

}  // namespace
