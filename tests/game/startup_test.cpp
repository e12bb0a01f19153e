// SPDX-License-Identifier: GPL-2.0-or-later
// startup_test.cpp - the main program's start-up: its order, the markers it
// saves, the state the play loop begins with, and every way it fails.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "game_state.h"
#include "harness.h"
#include "platform/core/surface.h"
#include "platform/graphics/graph.h"
#include "platform/graphics/graph_layer.h"
#include "vantrel.h"

namespace {

using gt::kMs;
using gt::kSec;

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override { gt::Restart(); }
};

// A damaged driver or font stops start-up at once with its label and the
// graphics layer's message; nothing after it is registered.
TEST_F(StartUpTest, AFailedRegistrationReportsItsLabelAndHalts) {
    struct Linked {
        BgiLinked* proc;
        const char* label;
        bool font;
    };
    const Linked kOrder[] = {
        {&CGADriverProc, "CGA", false},          {&EGAVGADriverProc, "EGA/VGA", false},
        {&HercDriverProc, "Herc", false},        {&ATTDriverProc, "AT&T", false},
        {&PC3270DriverProc, "PC 3270", false},   {&GothicFontProc, "Gothic", true},
        {&SansSerifFontProc, "SansSerif", true}, {&SmallFontProc, "Small", true},
        {&TriplexFontProc, "Triplex", true},
    };
    for (size_t failing = 0; failing < std::size(kOrder); ++failing) {
        const Linked& f = kOrder[failing];
        SCOPED_TRACE(f.label);
        gt::Restart();
        unsigned drivers = 0, fonts = 0;
        for (size_t i = 0; i < failing; ++i) (kOrder[i].font ? fonts : drivers) |= 1u << kOrder[i].proc->id;
        char saved = f.proc->magic[0];
        f.proc->magic[0] = 'X';
        int code = gt::RunGame();
        f.proc->magic[0] = saved;
        EXPECT_EQ(code, 1);
        std::string message = f.font ? "Invalid font file ()" : "Invalid device driver file ()";
        EXPECT_EQ(plat::test::Output(), std::string(f.label) + ": " + message + "\n");
        EXPECT_EQ(plat::gfx::CurrentSettings().registered_drivers, drivers);
        EXPECT_EQ(plat::gfx::CurrentSettings().registered_fonts, fonts);
        EXPECT_FALSE(plat::test::Current().screen_open_);
    }
}

// The title comes before the mouse check: its key leads to the message, with
// the new game's first target left on the graphics screen.
TEST_F(StartUpTest, WithoutAMouseTheTitleIsShownThenTheProgramHalts) {
    gt::Restart({.pointer = false});
    plat::test::ButtonDown(500 * kMs, 1);  // no device: buttons read 0, so only a key counts
    plat::test::KeyTap(1 * kSec, plat::test::kA);
    EXPECT_EQ(gt::RunGame(), 1);
    EXPECT_EQ(plat::test::Now(), 1 * kSec);
    EXPECT_EQ(plat::test::Output(), "Mouse not present ! Program halted.\n");
    EXPECT_TRUE(plat::test::Current().screen_open_);
    EXPECT_EQ(LasersLeft, 30);
    EXPECT_EQ(AimX, 0);  // halted before step 8
}

TEST_F(StartUpTest, WithoutADisplayTheTitlesFirstDrawingHalts) {
    gt::Restart({.display = false});
    EXPECT_EQ(gt::RunGame(), 1);
    EXPECT_EQ(plat::test::Output(), "BGI Error: Graphics not initialized (use InitGraph)\n");
    EXPECT_EQ(LasersLeft, 0);
}

TEST_F(StartUpTest, LeavesTheStateThePlayLoopBeginsWith) {
    plat::test::KeyTap(1 * kSec, plat::test::kA);
    ASSERT_EQ(plat::test::RunUntilHalt(StartUp), -1);
    EXPECT_EQ(GraphDriver, VGA);
    EXPECT_EQ(GraphMode, VGAHi);
    EXPECT_EQ(AimX, 320);
    EXPECT_EQ(AimY, 240);
    EXPECT_EQ(LasersLeft, 30);
    EXPECT_EQ(TargetsLeft, 15);
    EXPECT_EQ(NewTarget, 0);
    EXPECT_EQ(ShotHit, 0);
    EXPECT_GE(TargetX, 30);
    EXPECT_LE(TargetX, 549);
    EXPECT_GE(TargetY, 50);
    EXPECT_LE(TargetY, 389);
    EXPECT_GE(TargetKind, 1);
    EXPECT_LE(TargetKind, 4);
    EXPECT_EQ(GetBkColor(), 1);
    // The status bar and the two markers with their tips.
    EXPECT_EQ(gt::Pixel(0, 0), 8);
    EXPECT_EQ(gt::Pixel(639, 30), 8);
    EXPECT_EQ(gt::Pixel(0, 31), 0);
    EXPECT_EQ(gt::Pixel(320, 459), 15);
    EXPECT_EQ(gt::Pixel(320, 458), 0);
    EXPECT_EQ(gt::Pixel(304, 479), 15);
    EXPECT_EQ(gt::Pixel(336, 479), 15);
    EXPECT_EQ(gt::Pixel(303, 479), 0);
    EXPECT_EQ(gt::Pixel(619, 240), 15);
    EXPECT_EQ(gt::Pixel(618, 240), 0);
    EXPECT_EQ(gt::Pixel(639, 224), 15);
    EXPECT_EQ(gt::Pixel(639, 256), 15);
    EXPECT_EQ(gt::Pixel(639, 223), 0);
}

// Each saved image covers exactly its box and holds the marker with its tip
// where the play loop expects it.
TEST_F(StartUpTest, SavesTheMarkersAsImagesOfTheirBoxes) {
    plat::test::KeyTap(1 * kSec, plat::test::kA);
    ASSERT_EQ(plat::test::RunUntilHalt(StartUp), -1);
    struct Image {
        const void* image;
        int width, height, tip_col, tip_row, tip_dx, tip_dy;  // (dx, dy): from the tip into the background
    };
    const Image kImages[] = {{BottomMarkerImage, 39, 24, 19, 3, 0, -1},
                             {RightMarkerImage, 24, 41, 3, 20, -1, 0}};
    for (const Image& im : kImages) {
        gt::FillScreen(5);
        PutImage(100, 100, im.image, 0);
        for (int y = 98; y < 100 + im.height + 2; ++y)
            for (int x = 98; x < 100 + im.width + 2; ++x) {
                bool in = x >= 100 && x < 100 + im.width && y >= 100 && y < 100 + im.height;
                int c = gt::Pixel(x, y);
                ASSERT_TRUE(in ? (c == 0 || c == 15) : c == 5) << x << ", " << y;
            }
        EXPECT_EQ(gt::Pixel(100 + im.tip_col, 100 + im.tip_row), 15);
        EXPECT_EQ(gt::Pixel(100 + im.tip_col + im.tip_dx, 100 + im.tip_row + im.tip_dy), 0);
    }
}

// The generator is seeded from the clock once, at start-up: a clock that
// moves on after it changes nothing of what follows, neither the targets of
// a won game, of a lost prize game and of the title's new game after it, nor
// the craters of the prize game's misses. A run begun at another time
// places other targets.
TEST_F(StartUpTest, TheGeneratorIsSeededOnceFromTheClock) {
    using Target = std::array<int, 3>;
    struct Run {
        std::vector<Target> targets;   // each one placed, in order
        std::vector<uint8_t> craters;  // the picture before the prize game's last miss
    };
    auto play = [](uint32_t clock, bool clock_moves) {
        gt::Restart({.time_of_day = clock});
        std::vector<bool> plan(15, true);  // a won game: the prize
        plan.resize(15 + 30, false);       // a lost prize game: game over, the title
        plan.push_back(true);              // a hit in the new game
        gt::Player player(plan);
        Run run;
        player.before_shot = [&](size_t shot) {
            if (shot == 0 && clock_moves) plat::test::Current().opt_.time_of_day = clock + 1000;
            if (shot == 15 + 29) {
                const auto& px = plat::Screen().pixels;
                run.craters.assign(&px[0][0], &px[0][0] + sizeof px);
            }
        };
        player.each_tick = [&] {
            Target t{TargetX, TargetY, TargetKind};
            if (LasersLeft > 0 && (run.targets.empty() || run.targets.back() != t)) run.targets.push_back(t);
        };
        player.done = [] { plat::test::KeyDown(plat::test::Now(), plat::test::kEsc); };
        player.Start(0);
        EXPECT_EQ(gt::RunGame(), 0);
        EXPECT_EQ(player.Shots(), plan.size());
        return run;
    };
    const Run steady = play(4242, false);
    EXPECT_EQ(steady.targets.size(), 1u + 15 + 1 + 1);  // the title's, each hit's, the next title's
    const Run moved = play(4242, true);
    EXPECT_EQ(moved.targets, steady.targets);
    EXPECT_TRUE(moved.craters == steady.craters);
    EXPECT_NE(play(9999, false).targets.front(), steady.targets.front());
}

}  // namespace
