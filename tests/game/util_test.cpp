// SPDX-License-Identifier: GPL-2.0-or-later
// util_test.cpp - the units GameUtil and MouseIo.
#include <gtest/gtest.h>

#include "harness.h"
#include "input/game_util.h"
#include "input/mouse_io.h"
#include "platform/graphics/graph.h"
#include "platform/hub/runtime.h"

namespace {

using gt::kMs;

// Checks the wait, keyboard, number, sound and mouse helpers against the test platform. Each test
// starts from a restarted platform with its clock at 0, queues input at absolute times, and lets
// Delay or the helper under test move the clock past it. Results are then read from the clock, the
// key buffer, the screen or the log of speaker events.
class UtilTest : public ::testing::Test {
protected:
    void SetUp() override { gt::Restart(); }
};

TEST_F(UtilTest, WaitIsTwentyFiveMillisecondsAUnitInSixteenBits) {
    struct Case {
        uint16_t units;
        uint64_t ms;
    };
    // The product wraps at 65536: 2621 x 25 = 65525 still fits, while 2622 x 25 = 65550 leaves 14
    // ms.
    for (Case c : {Case{0, 0}, Case{1, 25}, Case{100, 2500}, Case{2621, 65525}, Case{2622, 14}}) {
        uint64_t start = plat::test::Now();
        Wait(c.units);
        EXPECT_EQ(plat::test::Now() - start, c.ms * kMs) << "Wait(" << c.units << ")";
    }
}

TEST_F(UtilTest, FlushKeysOnAnEmptyBufferReturnsAtOnce) {
    FlushKeys();
    EXPECT_EQ(plat::test::Now(), 0u);
    EXPECT_FALSE(KeyPressed());
}

TEST_F(UtilTest, WaitKeyDiscardsWaitingKeysAndLeavesTheNewOne) {
    plat::test::KeyTap(10 * kMs, plat::test::kSpace, kMs);
    plat::test::KeyTap(20 * kMs, plat::test::kF1, kMs);  // extended: two bytes in the buffer
    Delay(100);
    // Proves that keys really are waiting; otherwise WaitKey would have nothing to discard and the
    // test would show little.
    ASSERT_TRUE(KeyPressed());
    plat::test::KeyTap(500 * kMs, plat::test::kA, kMs);
    WaitKey();
    EXPECT_EQ(plat::test::Now(), 500 * kMs);
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'a');
    // Had one byte of the F1 pair survived, the buffer would not be empty after this single read.
    EXPECT_FALSE(KeyPressed());
}

TEST_F(UtilTest, DrawNumberDrawsPlainDecimalText) {
    gt::EnterGraphics();
    SetColor(14);
    struct Case {
        int16_t value;
        const char* text;
    };
    // The value -32768 is the edge case: its magnitude does not fit in an int16_t, so negating it
    // in 16 bits would fail.
    for (Case c : {Case{30, "30"}, Case{0, "0"}, Case{-5, "-5"}, Case{7, "7"}, Case{-32768, "-32768"}}) {
        ClearDevice();
        DrawNumber(420, 12, c.value);
        std::vector<int> drawn;
        for (int y = 0; y < 40; ++y)
            for (int x = 400; x < 480; ++x) drawn.push_back(gt::Pixel(x, y));
        ClearDevice();
        OutTextXY(420, 12, c.text);
        std::vector<int> expected;
        for (int y = 0; y < 40; ++y)
            for (int x = 400; x < 480; ++x) expected.push_back(gt::Pixel(x, y));
        EXPECT_EQ(drawn, expected) << c.text;
    }
}

TEST_F(UtilTest, ToneAndSilenceDriveTheSelectedOutput) {
    Tone(440);
    Tone(880);  // a new pitch without a stop in between
    Silence();
    Silence();  // a stop with nothing sounding is still performed
    auto ev = gt::SpeakerEvents();
    // Four events mean that the second Silence was logged too and that no stop was slipped in
    // between the two tones.
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].divisor, gt::Divisor(440));
    EXPECT_EQ(ev[1].divisor, gt::Divisor(880));
    EXPECT_EQ(ev[2].divisor, 0u);
    EXPECT_EQ(ev[3].divisor, 0u);
}

TEST_F(UtilTest, MouseButtonsReportsTheHeldBitsWhole) {
    MouseReset();
    // Bit b stands for button b, so 5 is buttons 0 and 2. Every button is set up or down in each
    // round, so nothing held in the previous round carries over.
    for (int bits : {1, 2, 3, 5, 0}) {
        for (uint8_t b = 0; b < 3; ++b) {
            uint64_t t = plat::test::Now() + 100 * kMs;
            if (bits & (1u << b))
                plat::test::ButtonDown(t, b);
            else
                plat::test::ButtonUp(t, b);
        }
        // The changes are due 100 ms ahead, so the clock must pass that point before the query.
        Delay(200);
        EXPECT_EQ(MouseButtons(), bits);
    }
}

TEST_F(UtilTest, MouseResetCentresThePointerAndEachQuerySamplesAnew) {
    // Moving the pointer off first shows that the centre comes from MouseReset and not from the
    // starting position.
    plat::test::PointerAt(10 * kMs, 5, 6);
    Delay(20);
    MouseReset();
    EXPECT_EQ(MouseX(), 320);
    EXPECT_EQ(MouseY(), 240);
    // No Delay follows, so MouseX itself has to pick up the new position.
    plat::test::PointerAt(plat::test::Now(), 100, 200);
    EXPECT_EQ(MouseX(), 100);
    EXPECT_EQ(MouseY(), 200);
}

TEST_F(UtilTest, MouseResetWithoutAMouseHalts) {
    gt::Restart({.pointer = false});
    // RunUntilHalt yields the exit code of the halt, here 1.
    EXPECT_EQ(plat::test::RunUntilHalt(MouseReset), 1);
    EXPECT_EQ(plat::test::Output(), "Mouse not present ! Program halted.\n");
}

}  // namespace
