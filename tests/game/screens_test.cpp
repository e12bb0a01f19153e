// SPDX-License-Identifier: GPL-2.0-or-later
// screens_test.cpp - the title, prize and game-over screens.
#include "screens.h"

#include <gtest/gtest.h>

#include <functional>

#include "game_state.h"
#include "harness.h"
#include "input/mouse_io.h"
#include "platform/graphics/graph.h"
#include "platform/graphics/graph_layer.h"
#include "platform/hub/runtime.h"

namespace {

using gt::kMs;
using gt::kSec;

// Runs the title, prize and game-over screens on the test platform's clock and checks when each
// returns and what it leaves behind. A screen call blocks until it is left, so a test queues its
// keys, clicks and mid-screen checks first and then makes the call. Afterwards it compares the
// clock with the time of the input that should have ended the screen, and reads the game's globals
// and the pixels. Those globals are shared, so the fixture restarts the platform before each test.
int CountColour(int colour) {
    int n = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) n += gt::Pixel(x, y) == colour;
    return n;
}

// True when every pixel that is not 0 belongs to the current target's picture.
bool OnlyTheTargetIsDrawn() {
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // The box is the union of the extents of all four target kinds, so the check works
            // without knowing TargetKind: 12 left and 9 up come from kind 2, 24 right from kind 1
            // and 10 down from kind 4.
            bool in = x >= TargetX - 12 && x <= TargetX + 24 && y >= TargetY - 9 && y <= TargetY + 10;
            if (!in && gt::Pixel(x, y) != 0) return false;
        }
    // A wholly blank screen would pass the loop above, so at least one pixel must differ from 0.
    return CountColour(0) < 640 * 480;
}

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        gt::Restart();
        gt::EnterGraphics();
        MouseReset();
    }
};

TEST_F(ScreensTest, TitleIsLeftByTheRightButtonAloneOrAKey) {
    struct Case {
        const char* name;
        std::function<void()> script;
        uint64_t leaves_at;
    };
    // Input that must be ignored is followed by a later key, so the call still returns and the
    // clock tells which event ended it: a left button that wrongly counted would give 1 s instead
    // of 5 s.
    const Case kCases[] = {
        {"right button", [] { plat::test::ButtonDown(1 * kSec, 1); }, 1 * kSec},
        {"left button",
         [] {
             plat::test::ButtonDown(1 * kSec, 0);
             plat::test::KeyTap(5 * kSec, plat::test::kA);
         },
         5 * kSec},
        {"left and right",
         [] {
             // With both buttons down the held bits read 3, not the 2 of the right button alone,
             // and the title must stay.
             plat::test::ButtonDown(1 * kSec, 0);
             plat::test::ButtonDown(1 * kSec, 1);
             plat::test::KeyTap(5 * kSec, plat::test::kA);
         },
         5 * kSec},
        {"a key before the screen",
         [] {
             plat::test::KeyTap(0, plat::test::kA, kMs);
             Delay(10);  // the key is in the buffer before the screen begins
             plat::test::KeyTap(3 * kSec, plat::test::kSpace);
         },
         3 * kSec},
        {"Esc", [] { plat::test::KeyTap(2 * kSec, plat::test::kEsc); }, 2 * kSec},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The fixture ran SetUp once for the whole test; each case needs it again because
        // leaves_at counts from a clock at 0.
        SetUp();
        c.script();
        ShowTitle();
        EXPECT_EQ(plat::test::Now(), c.leaves_at);
        EXPECT_EQ(LasersLeft, 30);
        EXPECT_EQ(TargetsLeft, 15);
        EXPECT_EQ(NewTarget, 0);
        EXPECT_GE(TargetX, 30);
        EXPECT_LE(TargetX, 549);
        EXPECT_GE(TargetY, 50);
        EXPECT_LE(TargetY, 389);
        EXPECT_GE(TargetKind, 1);
        EXPECT_LE(TargetKind, 4);
        EXPECT_EQ(GetBkColor(), 1);
        EXPECT_TRUE(OnlyTheTargetIsDrawn());
        EXPECT_EQ(plat::gfx::CurrentSettings().text_font, DefaultFont);
    }
}

TEST_F(ScreensTest, TitleShowsItsTextsOnBlue) {
    // The texts are gone once ShowTitle returns, so they are checked from a callback one second
    // before the key.
    plat::test::At(1 * kSec, [] {
        EXPECT_EQ(GetBkColor(), 1);
        EXPECT_GT(CountColour(14), 0);  // KORVATEN, DUSKA
        EXPECT_GT(CountColour(12), 0);  // Tralvenix presents
        EXPECT_GT(CountColour(7), 0);   // CONTROLS: mouse
    });
    plat::test::KeyTap(2 * kSec, plat::test::kSpace);
    ShowTitle();
}

// 32 tones of 2.5 s: 500 up to 2000 Hz, then 2000 down to 500 Hz, counted in
// AimX. Only a key after the sweep ends the screen; buttons never do.
TEST_F(ScreensTest, PrizeSweepsThirtyTwoTonesAndWaitsForAKeyAfterIt) {
    // These starting values differ from the 5, 20 and 30 expected at the end, so a value left
    // untouched cannot pass.
    AimX = 300;
    TargetsLeft = 0;
    LasersLeft = 7;
    plat::test::At(1 * kSec, [] {
        EXPECT_EQ(GetBkColor(), 9);
        EXPECT_GT(CountColour(14), 0);  // THE PRIZE GAME !
    });
    // The sweep lasts 32 x 2.5 s = 80 s. This key falls in the middle of it and must not count
    // later; the clicks at 81 s and 82 s test the wait that follows.
    plat::test::KeyTap(40 * kSec, plat::test::kA);
    plat::test::Click(81 * kSec, 1);
    plat::test::Click(82 * kSec, 0);
    plat::test::At(83 * kSec, [] { EXPECT_EQ(AimX, 5); });
    plat::test::KeyTap(85 * kSec, plat::test::kSpace);
    ShowPrize();
    EXPECT_EQ(plat::test::Now(), 85 * kSec);
    EXPECT_EQ(AimX, 5);
    EXPECT_EQ(TargetsLeft, 20);
    EXPECT_EQ(LasersLeft, 30);
    EXPECT_EQ(GetBkColor(), 1);
    EXPECT_EQ(CountColour(0), 640 * 480);
    EXPECT_EQ(plat::gfx::CurrentSettings().text_font, DefaultFont);

    auto ev = gt::SpeakerEvents();
    ASSERT_EQ(ev.size(), 64u);
    // Events come in pairs, a start and a stop with divisor 0, and tone i stops at the moment tone
    // i + 1 starts. Tones 15 and 16 are both 2000 Hz, and tone 31 is back at 500 Hz.
    for (int i = 0; i < 32; ++i) {
        uint16_t hz = static_cast<uint16_t>(i < 16 ? 500 + 100 * i : 2000 - 100 * (i - 16));
        EXPECT_EQ(ev[2 * i].time, 2500 * kMs * uint64_t(i));
        EXPECT_EQ(ev[2 * i].divisor, gt::Divisor(hz)) << "tone " << i;
        EXPECT_EQ(ev[2 * i + 1].time, 2500 * kMs * uint64_t(i + 1));
        EXPECT_EQ(ev[2 * i + 1].divisor, 0u);
    }
}

// Buttons and a key typed beforehand do not end it; the next key brings the title.
TEST_F(ScreensTest, GameOverWaitsForANewKeyThenShowsTheTitle) {
    LasersLeft = 0;
    TargetsLeft = 3;
    plat::test::KeyTap(0, plat::test::kA, kMs);
    Delay(10);
    plat::test::At(500 * kMs, [] {
        EXPECT_EQ(GetBkColor(), 0);
        EXPECT_GT(CountColour(13), 0);  // the GAME OVER line
        EXPECT_EQ(LasersLeft, 0);
    });
    plat::test::Click(600 * kMs, 1);
    plat::test::KeyTap(1 * kSec, plat::test::kSpace);
    plat::test::At(1500 * kMs, [] {
        EXPECT_EQ(GetBkColor(), 1);
        EXPECT_GT(CountColour(14), 0);  // the title
        // The counters are refilled when the title is left, not when it appears, so the lasers
        // still read 0 here.
        EXPECT_EQ(LasersLeft, 0);
    });
    // ShowGameOver returns only after the title it leads to has been left, which takes this second
    // key.
    plat::test::KeyTap(2 * kSec, plat::test::kA);
    ShowGameOver();
    EXPECT_EQ(plat::test::Now(), 2 * kSec);
    EXPECT_EQ(LasersLeft, 30);
    EXPECT_EQ(TargetsLeft, 15);
    EXPECT_TRUE(OnlyTheTargetIsDrawn());
}

}  // namespace
