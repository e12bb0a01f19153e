// SPDX-License-Identifier: GPL-2.0-or-later
// touch_test.cpp - the game by touch alone: a tap answers the screens that
// ask for a key and fires nothing there, a tap in play aims and fires, and
// the on-screen Esc ends the game as a held Esc does.
#include <gtest/gtest.h>

#include <functional>

#include "game_state.h"
#include "harness.h"
#include "input/mouse_io.h"
#include "screens.h"

namespace {

using gt::kMs;
using gt::kSec;
namespace pt = plat::test;

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override { gt::Restart(); }
    // The title, the prize and the game-over screen, each on its own.
    static void OnScreen() {
        gt::EnterGraphics();
        MouseReset();
    }
};

// Each screen that asks for a key is left by a tap, and only by a tap after
// what it drops: a left click (the title's rule for a mouse), a tap during
// the prize's tune.
TEST_F(TouchTest, ATapAnswersEachScreenThatAsksForAKey) {
    struct Case {
        const char* name;
        std::function<void()> screen;
        std::function<void()> script;
        uint64_t leaves_at;
    };
    const Case kCases[] = {
        {"title", ShowTitle, [] { pt::Tap(2 * kSec, 300, 200); }, 2 * kSec},
        {"title after a left click", ShowTitle,
         [] {
             pt::Click(1 * kSec, 0);
             pt::Tap(3 * kSec, 300, 200);
         },
         3 * kSec},
        {"prize, a tap during its tune", ShowPrize,
         [] {
             pt::Tap(40 * kSec, 300, 200);
             pt::Tap(85 * kSec, 300, 200);
         },
         85 * kSec},
        // Game over shows the title, which asks for a tap of its own.
        {"game over", ShowGameOver,
         [] {
             pt::Tap(1 * kSec, 300, 200);
             pt::Tap(2 * kSec, 300, 200);
         },
         2 * kSec},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        OnScreen();
        TargetsLeft = 1;
        LasersLeft = 1;
        c.script();
        c.screen();
        EXPECT_EQ(pt::Now(), c.leaves_at);
    }
}

// The tap that leaves the title fires no shot, though the finger stays down
// in play for 30 s; the next tap fires where it is.
TEST_F(TouchTest, TheTapThatLeavesTheTitleFiresNothingTheNextFires) {
    pt::Tap(1 * kSec, 300, 200, 30 * kSec);
    int lasers_after_hold = -1;
    std::pair<int, int> spot;
    pt::At(32 * kSec, [&] {
        lasers_after_hold = LasersLeft;
        spot = gt::MissSpot();
        pt::Tap(pt::Now(), spot.first, spot.second);
    });
    pt::KeyDown(60 * kSec, pt::kEsc);
    EXPECT_EQ(gt::RunGame(), 0);
    EXPECT_EQ(lasers_after_hold, 30);
    EXPECT_EQ(LasersLeft, 29);
    EXPECT_EQ(gt::Pixel(spot.first + 19, spot.second + 19), 8);  // the crater
}

// The on-screen Esc, pressed for an instant: held until the game's port read
// has seen it, it ends play after the shot during which it came (a key let
// go that soon would be missed), ends the game from the title as a held Esc
// does, and on the game-over screen only answers it.
TEST_F(TouchTest, TheOnScreenEscEndsTheGameAsAHeldEsc) {
    struct Case {
        const char* name;
        std::function<void()> script;
        uint64_t ends_at;
    };
    // A miss fired at 2 s ends 15 s later, a frame after the tap.
    const uint64_t kShotEnd = 17 * kSec + 16667;
    const Case kCases[] = {
        {"during a shot", [] { pt::ScreenKey(5 * kSec, pt::kEsc); }, kShotEnd},
        {"a key let go during a shot",
         [] {
             pt::KeyTap(5 * kSec, pt::kEsc);
             pt::KeyDown(40 * kSec, pt::kEsc);
         },
         40 * kSec},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        pt::Tap(1 * kSec, 300, 200);
        pt::At(1500 * kMs, [] {
            auto [x, y] = gt::MissSpot();
            pt::Tap(2 * kSec, x, y);
        });
        c.script();
        EXPECT_EQ(gt::RunGame(), 0);
        EXPECT_EQ(pt::Now(), c.ends_at);
        EXPECT_EQ(LasersLeft, 29);
    }

    SetUp();
    pt::ScreenKey(1 * kSec, pt::kEsc);
    EXPECT_EQ(gt::RunGame(), 0);
    EXPECT_EQ(pt::Now(), 1 * kSec);

    SetUp();
    OnScreen();
    LasersLeft = 0;
    pt::ScreenKey(1 * kSec, pt::kEsc);
    pt::Tap(2 * kSec, 300, 200);
    ShowGameOver();
    EXPECT_EQ(pt::Now(), 2 * kSec);
}

}  // namespace
