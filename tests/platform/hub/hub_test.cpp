// SPDX-License-Identifier: GPL-2.0-or-later
// hub_test.cpp - the platform's game time, idle polling and presenting policy.
#include "platform/hub/hub.h"

#include <gtest/gtest.h>

#include "platform/backends/test/test_backend.h"
#include "platform/core/machine.h"
#include "platform/graphics/graph.h"
#include "platform/hub/mouse_driver.h"
#include "platform/hub/runtime.h"

namespace {

using plat::test::kMs;

void EnterGraphics() {
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
}

TEST(GameTime, AWaitBegunJustAfterAnotherStartsWhereItEnded) {
    plat::test::Fresh();
    Delay(250);
    uint64_t end = plat::GameTime();
    plat::test::Current().now_ += 3 * kMs;  // drawing between two waits
    EXPECT_EQ(plat::GameTime(), end);
    Delay(1250);
    EXPECT_EQ(plat::GameTime(), end + 1250 * kMs);
}

TEST(GameTime, CatchesUpAfterALongPause) {
    plat::test::Fresh();
    Delay(10);
    plat::test::Current().now_ += 500 * kMs;
    EXPECT_EQ(plat::GameTime(), plat::test::Now());
}

TEST(Poll, AQuietPollingLoopSleepsUntilInput) {
    plat::test::Fresh();
    EnterGraphics();
    plat::test::KeyTap(60000 * kMs, plat::test::kA, kMs);
    int polls = 0;
    while (!KeyPressed()) ++polls;
    // A few spins after the picture changed, then one sleep until the key.
    EXPECT_LT(polls, 200);
    EXPECT_EQ(plat::test::Now(), 60000 * kMs);
}

// A press shorter than a frame reads as held for a frame; the idle poll
// wakes when it stops, with no input to wake it.
TEST(Poll, WakesWhenAShortPressStopsReadingAsHeld) {
    plat::test::Fresh();
    EnterGraphics();
    plat::test::Click(1000 * kMs, 0, 5 * kMs);
    auto buttons = [] {
        MouseRegs r;
        r.ax = 3;
        MouseInterrupt(r);
        return r.bx;
    };
    while (buttons() != 1) {
    }
    EXPECT_EQ(plat::test::Now(), 1000 * kMs);
    while (buttons() != 0) {
    }
    EXPECT_EQ(plat::test::Now(), 1000 * kMs + plat::test::Current().FrameInterval());
}

TEST(Poll, WakesAtOnceForInput) {
    plat::test::Fresh();
    EnterGraphics();
    plat::test::KeyTap(333 * kMs, plat::test::kA, kMs);
    while (!KeyPressed()) {
    }
    EXPECT_EQ(plat::test::Now(), 333 * kMs);
}

TEST(Present, OnlyWhenThePictureReallyChanged) {
    plat::test::Fresh();
    EnterGraphics();
    auto& presents = plat::test::Current().presents_;
    Delay(100);
    size_t base = presents.size();
    for (int i = 0; i < 50; ++i) {  // redraw the same picture over and over
        SetFillStyle(SolidFill, 8);
        Bar(0, 0, 639, 30);
        SetFillStyle(SolidFill, 14);
        Bar(5, 12, 20, 19);
        KeyPressed();
        Delay(20);
    }
    EXPECT_LE(presents.size(), base + 1);
    PutPixel(600, 400, 12);
    Delay(20);
    EXPECT_EQ(presents.size(), base + 2);
    EXPECT_EQ(plat::test::Current().last_frame_.pixels[400][600], 12);
}

TEST(Present, AtMostOncePerFrameAndTheLastPictureAlwaysShows) {
    plat::test::Fresh();
    EnterGraphics();
    auto& b = plat::test::Current();
    for (int i = 0; i < 100; ++i) {
        PutPixel(i, 100, 15);
        b.now_ += 1 * kMs;
        KeyPressed();
    }
    for (size_t i = 1; i < b.presents_.size(); ++i)
        EXPECT_GE(b.presents_[i] - b.presents_[i - 1], b.FrameInterval() * 7 / 8);
    Delay(20);
    EXPECT_EQ(b.last_frame_.pixels[100][99], 15);
}

TEST(Quit, ClosingTheWindowLeavesGraphicsAndEndsWithZero) {
    plat::test::Fresh();
    EnterGraphics();
    EXPECT_FALSE(plat::test::Current().audio_open_);  // the output waits for the first sound
    Sound(440);
    Delay(10);
    EXPECT_TRUE(plat::test::Current().audio_open_);
    plat::test::CloseWindow(5000 * kMs);
    int code = plat::test::RunUntilHalt([] { Delay(10000); });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(plat::test::Current().screen_open_);
    EXPECT_FALSE(plat::test::Current().audio_open_);  // and stops before the end
    EXPECT_EQ(plat::test::Output(), "");
    EXPECT_EQ(plat::test::Now(), 5000 * kMs);
}

}  // namespace
