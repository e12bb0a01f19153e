// SPDX-License-Identifier: GPL-2.0-or-later
// targets_test.cpp - the four target pictures: colours, extents and fills.
#include "targets.h"

#include <gtest/gtest.h>

#include <set>

#include "harness.h"
#include "platform/graphics/graph.h"

namespace {

// Draws the target pictures on a prepared screen and reads the pixels back. The table below gives
// each kind's box and exact set of colours, which the corner test checks over the whole screen;
// the other tests probe single points, the boat's hatching, the drawing colour left behind and
// kinds outside 1 to 4. Tests that must tell an untouched pixel from a drawn 0 fill the screen
// with colour 5 first, since no picture uses it.
struct Picture {
    uint8_t kind;
    int left, top, right, bottom;  // extent relative to the reference point
    std::set<int> colours;
};
// Offsets are inclusive: kind 2 at (30, 50) covers x 18 to 44 and y 41 to 52. A picture that gains
// or loses a colour, or grows past its box, needs its row changed too.
const Picture kPictures[] = {
    {1, 0, -8, 24, 8, {2, 6, 11}},
    {2, -12, -9, 14, 2, {0, 3, 6, 10, 11}},
    {3, -10, -6, 16, 4, {6, 11}},
    {4, 0, 0, 22, 10, {2, 8, 11, 12, 14}},
};

class TargetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gt::Restart();
        gt::EnterGraphics();
    }
};

// At each corner of the placement area every fill stays inside its picture,
// even on a field of another colour, and drawing twice changes nothing.
TEST_F(TargetsTest, StayInsideTheirExtentAtTheCornersOfTheirArea) {
    // These are the extreme reference points, the same limits the title test sets for TargetX and
    // TargetY.
    const int kCorners[][2] = {{30, 50}, {549, 50}, {30, 389}, {549, 389}};
    for (const Picture& p : kPictures) {
        for (const auto& c : kCorners) {
            // The kind is widened to int because a uint8_t would be streamed as a character.
            SCOPED_TRACE(testing::Message() << "kind " << int{p.kind} << " at " << c[0] << ", " << c[1]);
            gt::FillScreen(5);
            DrawTarget(p.kind, static_cast<int16_t>(c[0]), static_cast<int16_t>(c[1]));
            std::set<int> inside;
            bool outside_touched = false;
            for (int y = 0; y < 480; ++y) {
                for (int x = 0; x < 640; ++x) {
                    bool in = x >= c[0] + p.left && x <= c[0] + p.right && y >= c[1] + p.top &&
                              y <= c[1] + p.bottom;
                    if (in)
                        inside.insert(gt::Pixel(x, y));
                    else if (gt::Pixel(x, y) != 5)
                        outside_touched = true;
                }
            }
            EXPECT_FALSE(outside_touched);
            inside.erase(5);  // pixels no step touches keep what was there
            EXPECT_EQ(inside, p.colours);
            // The copy has to be taken before the second drawing. It reads the surface as one run
            // of 640 x 480 entries, so it relies on rows that follow each other without padding.
            std::vector<uint8_t> first(&plat::Screen().pixels[0][0],
                                       &plat::Screen().pixels[0][0] + 640 * 480);
            DrawTarget(p.kind, static_cast<int16_t>(c[0]), static_cast<int16_t>(c[1]));
            EXPECT_TRUE(std::equal(first.begin(), first.end(), &plat::Screen().pixels[0][0]));
        }
    }
}

TEST_F(TargetsTest, PartsHaveTheirColours) {
    struct Probe {
        uint8_t kind;
        int dx, dy, colour;
    };
    const Probe kProbes[] = {
        {1, 0, 0, 2},   {1, 1, 0, 6},   {1, 23, 0, 6},   {1, 12, -4, 11}, {1, 12, 4, 11},  // aeroplane
        {2, 10, 0, 10}, {2, 0, -5, 6},  {2, 14, -7, 11}, {2, 0, -9, 11},                   // boat
        {3, 0, 0, 6},   {3, 6, 0, 11},  {3, 0, -6, 11},  {3, 16, -1, 11},                  // helicopter
        {4, 2, 2, 2},   {4, 16, 4, 12}, {4, 20, 7, 12},  {4, 6, 8, 8},    {4, 16, 8, 8},
        {4, 6, 10, 14}, {4, 0, 0, 11},  // truck
    };
    const int x = 200, y = 200;
    for (const Probe& p : kProbes) {
        // Clearing before each probe keeps a pixel of the previous picture from answering for this
        // one.
        ClearDevice();
        DrawTarget(p.kind, x, y);
        EXPECT_EQ(gt::Pixel(x + p.dx, y + p.dy), p.colour)
            << "kind " << int{p.kind} << " at (" << p.dx << ", " << p.dy << ")";
    }
}

TEST_F(TargetsTest, BoatHullIsHatchedInCyanAndColourZero) {
    // On a cleared screen colour 0 would be found even where nothing was drawn; on colour 5 it
    // must come from the hatching.
    gt::FillScreen(5);
    DrawTarget(2, 200, 200);
    std::set<int> hull;
    // Eleven pixels of one row are enough to meet both hatch colours, and a gap in the fill would
    // add 5 to the set.
    for (int x = 195; x <= 205; ++x) hull.insert(gt::Pixel(x, 200));
    EXPECT_EQ(hull, (std::set<int>{0, 3}));
}

TEST_F(TargetsTest, LeaveTheColourAndFillOfTheirLastStep) {
    const int kLastColour[] = {2, 11, 11, 14};
    for (uint8_t kind = 1; kind <= 4; ++kind) {
        ClearDevice();
        DrawTarget(kind, 200, 200);
        EXPECT_EQ(GetColor(), kLastColour[kind - 1]) << "kind " << int{kind};
    }
}

TEST_F(TargetsTest, OtherKindsDrawNothing) {
    ClearDevice();
    DrawTarget(0, 200, 200);
    DrawTarget(5, 200, 200);
    // The window holds the box of every valid kind at (200, 200), which together span x 188 to 224
    // and y 191 to 210.
    for (int y = 180; y < 220; ++y)
        for (int x = 180; x < 230; ++x) ASSERT_EQ(gt::Pixel(x, y), 0);
}

}  // namespace
