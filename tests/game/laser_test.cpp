// SPDX-License-Identifier: GPL-2.0-or-later
// laser_test.cpp - the laser shot: beams, timing and tones, the hit rule,
// the blast, the crater, and the state a shot leaves.
#include "laser.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "game_state.h"
#include "harness.h"
#include "platform/core/surface.h"
#include "platform/graphics/graph.h"
#include "platform/graphics/graph_layer.h"
#include "targets.h"

namespace {

using gt::kMs;

class LaserTest : public ::testing::Test {
protected:
    void SetUp() override {
        gt::Restart();
        gt::EnterGraphics();
        AimX = 300;
        AimY = 200;      // aim point (319, 219)
        TargetKind = 0;  // no picture to redraw unless a test places one
        TargetsLeft = 5;
        LasersLeft = 10;
    }
};

// The worked example: aim box at (300, 200). Each step's bolts are on the
// screen from its tone until it is erased 1.5 s later; off-screen ends are clipped.
TEST_F(LaserTest, BoltsFollowTheWorkedExample) {
    struct Step {
        int s, rx1, ry1, rx2, ry2, lx1, ly1, lx2, ly2;
    };
    const Step kSteps[] = {
        {10, 607, 453, 671, 505, 31, 453, -32, 505}, {9, 604, 451, 661, 497, 35, 451, -22, 497},
        {8, 599, 447, 650, 488, 39, 447, -12, 488},  {7, 594, 442, 638, 478, 45, 442, 1, 478},
        {6, 586, 436, 624, 467, 53, 436, 15, 467},   {5, 575, 427, 607, 453, 63, 427, 32, 453},
        {4, 559, 414, 584, 434, 79, 414, 54, 434},   {3, 533, 393, 552, 408, 106, 393, 87, 408},
        {2, 479, 349, 491, 359, 159, 349, 147, 359}, {1, 319, 219, 325, 224, 319, 219, 313, 224},
    };
    auto on_screen = [](int x, int y) { return x >= 0 && x < 640 && y >= 0 && y < 480; };
    for (const Step& st : kSteps) {
        uint64_t shown = (10 - st.s) * 1500 * kMs;
        plat::test::At(shown + 1400 * kMs, [st, on_screen] {
            SCOPED_TRACE(testing::Message() << "step " << st.s);
            const int ends[][2] = {{st.rx1, st.ry1}, {st.rx2, st.ry2}, {st.lx1, st.ly1}, {st.lx2, st.ly2}};
            for (const auto& e : ends) {
                // In step 1 both bolts start on the aim point, where the two XORs cancel.
                if (!on_screen(e[0], e[1]) || (e[0] == 319 && e[1] == 219)) continue;
                EXPECT_EQ(gt::Pixel(e[0], e[1]), 12) << e[0] << ", " << e[1];
            }
        });
        plat::test::At(shown + 1500 * kMs + 1, [st, on_screen] {
            if (on_screen(st.rx2, st.ry2)) {
                EXPECT_EQ(gt::Pixel(st.rx2, st.ry2), 0) << "step " << st.s << " erased";
            }
        });
    }
    FireLaser();
    auto ev = gt::SpeakerEvents();
    ASSERT_GE(ev.size(), 20u);
    for (int i = 0; i < 10; ++i) {
        uint64_t t = uint64_t(i) * 1500 * kMs;
        EXPECT_EQ(ev[2 * i].time, t);
        EXPECT_EQ(ev[2 * i].divisor, gt::Divisor(static_cast<uint16_t>(2000 * (10 - i))));
        EXPECT_EQ(ev[2 * i + 1].time, t + 250 * kMs);
        EXPECT_EQ(ev[2 * i + 1].divisor, 0u);
    }
}

// Whatever lies on the screen, the beams leave every pixel as it was: only
// the crater at the aim point remains.
TEST_F(LaserTest, BeamsRestoreEveryPixel) {
    plat::Surface& s = plat::Screen();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) PutPixel(x, y, (x * 3 + y * 5 + (x * y) % 7) % 16);
    PutPixel(319, 219, 0);  // a miss, so no blast
    std::vector<uint8_t> before(&s.pixels[0][0], &s.pixels[0][0] + 640 * 480);
    FireLaser();
    int changed_outside_crater = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            int dx = x - 319, dy = y - 219;
            if (dx * dx + dy * dy > 81 && s.pixels[y][x] != before[y * 640 + x]) ++changed_outside_crater;
        }
    EXPECT_EQ(changed_outside_crater, 0);
}

// Hit or miss is the colour index under the aim point: all but 0, 8 and 9 hit.
TEST_F(LaserTest, HitRuleOverAllSixteenColours) {
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(testing::Message() << "colour " << c);
        gt::Restart();
        gt::EnterGraphics();
        AimX = 300;
        AimY = 200;
        TargetsLeft = 5;
        LasersLeft = 10;
        PutPixel(319, 219, c);
        FireLaser();
        bool hit = c != 0 && c != 8 && c != 9;
        EXPECT_EQ(plat::test::Now(), (hit ? 600 + 255 : 600) * 25 * kMs);
        EXPECT_EQ(NewTarget, hit ? 1 : 0);
        EXPECT_EQ(ShotHit, hit ? 1 : 0);
        EXPECT_EQ(TargetsLeft, hit ? 4 : 5);
        EXPECT_EQ(BlastX, hit ? 300 : 0);
        EXPECT_EQ(BlastY, hit ? 200 : 0);
        EXPECT_EQ(BlastPitch, hit ? 100 : 0);
        EXPECT_EQ(LasersLeft, 10);  // the play loop counts the laser
        EXPECT_EQ(AimX, 300);
        EXPECT_EQ(AimY, 200);
    }
}

TEST_F(LaserTest, BlastPlaysFiftyOneFallingTones) {
    PutPixel(319, 219, 15);
    TargetsLeft = 1;
    FireLaser();
    EXPECT_EQ(TargetsLeft, 0);
    auto ev = gt::SpeakerEvents(15000 * kMs);
    ASSERT_EQ(ev.size(), 102u);
    for (int i = 0; i < 51; ++i) {
        uint64_t t = (15000 + 125 * uint64_t(i)) * kMs;
        EXPECT_EQ(ev[2 * i].time, t);
        EXPECT_EQ(ev[2 * i].divisor, gt::Divisor(static_cast<uint16_t>(150 - i)));
        EXPECT_EQ(ev[2 * i + 1].time, t + 125 * kMs);
        EXPECT_EQ(ev[2 * i + 1].divisor, 0u);
    }
}

// After a miss the aim point is dark grey, ringed light blue at radii r - 1 and r.
TEST_F(LaserTest, MissLeavesACraterAndAShotIntoItMisses) {
    FireLaser();
    EXPECT_EQ(gt::Pixel(319, 219), 8);
    int radius[2] = {};
    for (int i = 0; i < 2; ++i) {
        int dir = i == 0 ? 1 : -1;
        int k = 0;
        while (gt::Pixel(319 + dir * k, 219) == 8) ++k;
        int r = k + 1;  // the rim's inner pixel is at r - 1
        EXPECT_EQ(gt::Pixel(319 + dir * r, 219), 9);
        EXPECT_EQ(gt::Pixel(319 + dir * (r + 1), 219), 0);
        EXPECT_GE(r, 3);
        EXPECT_LE(r, 8);
        radius[i] = r;
    }
    EXPECT_EQ(radius[0], radius[1]);
    // Later shots on the rim and into the centre miss.
    for (int dx : {radius[0], 0}) {
        AimX = static_cast<int16_t>(300 + dx);
        FireLaser();
        EXPECT_EQ(ShotHit, 0);
        EXPECT_EQ(NewTarget, 0);
        EXPECT_EQ(TargetsLeft, 5);
    }
}

// The shot draws the target again, on top of its crater, and leaves the
// drawing state the play loop relies on.
TEST_F(LaserTest, RedrawsTheTargetAndLeavesTheDrawingState) {
    TargetKind = 3;
    TargetX = 319;
    TargetY = 219;
    DrawTarget(3, TargetX, TargetY);
    SetColor(14);
    FireLaser();  // on the helicopter's body: a hit
    EXPECT_EQ(ShotHit, 1);
    EXPECT_EQ(gt::Pixel(319, 219), 6);  // body brown again over the crater
    EXPECT_EQ(plat::gfx::CurrentSettings().write_mode, CopyPut);
    EXPECT_EQ(plat::gfx::CurrentSettings().line_thickness, NormWidth);
    EXPECT_EQ(plat::gfx::CurrentSettings().fill_pattern, EmptyFill);
    EXPECT_EQ(plat::gfx::CurrentSettings().fill_color, 1);
    EXPECT_EQ(GetColor(), 11);  // the last colour the picture set
}

TEST(DrawBlast, StarReachesTwiceItsSizeAndIsFilled) {
    gt::Restart();
    gt::EnterGraphics();
    DrawBlast(320, 240, 10, 5);
    EXPECT_EQ(gt::Pixel(320, 240), 5);
    const int kTips[][2] = {{20, 10}, {-20, -10}, {10, -20}, {-10, 20}};
    for (const auto& t : kTips) EXPECT_EQ(gt::Pixel(320 + t[0], 240 + t[1]), 5);
    EXPECT_EQ(gt::Pixel(320 + 21, 240), 0);  // beyond the notch at (+1, 0) x size
    EXPECT_EQ(gt::Pixel(320, 240 - 11), 0);
    EXPECT_EQ(GetColor(), 5);
    EXPECT_EQ(plat::gfx::CurrentSettings().fill_pattern, SolidFill);
    EXPECT_EQ(plat::gfx::CurrentSettings().fill_color, 5);
}

}  // namespace
