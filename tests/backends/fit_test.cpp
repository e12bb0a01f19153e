// SPDX-License-Identifier: GPL-2.0-or-later
// fit_test.cpp - the host back ends' picture placement and pointer mapping
// for window sizes, and the factor a window opens at.
#include "platform/backends/core/fit.h"

#include <gtest/gtest.h>

namespace {

using plat::backends::Fit;
using plat::backends::Layout;
using plat::backends::Point;
using plat::backends::SurfaceToWindow;
using plat::backends::WindowFactor;
using plat::backends::WindowToSurface;

struct FitCase {
    int win_w, win_h;
    Layout want;
};

const FitCase kFits[] = {
    {640, 480, {0, 0, 640, 480}},       {1024, 768, {192, 144, 640, 480}},   // 1x with letterbox all round
    {1920, 1080, {320, 60, 1280, 960}},                                      // 2x
    {1280, 1024, {0, 32, 1280, 960}},   {2560, 1440, {320, 0, 1920, 1440}},  // 3x
    {1279, 959, {319, 239, 640, 480}},                                       // just short of 2x
    {600, 400, {33, 0, 533, 400}},  // smaller than 1x: largest 4:3 fit
    {320, 480, {0, 120, 320, 240}},     {0, 0, {0, 0, 0, 0}},
};

TEST(Fit, FitsWholeFactorsCentredElseLargestFit) {
    for (const FitCase& c : kFits) {
        Layout got = Fit(c.win_w, c.win_h);
        EXPECT_EQ(got, c.want) << c.win_w << "x" << c.win_h << " gave " << got.x << "," << got.y << " "
                               << got.w << "x" << got.h;
    }
}

TEST(Fit, PointerOnAShownPixelReadsThatPixel) {
    for (const FitCase& c : kFits) {
        Layout l = Fit(c.win_w, c.win_h);
        if (l.w < 640) continue;  // shrunk pictures do not show every pixel
        for (int x = 0; x < 640; ++x) {
            Point w = SurfaceToWindow(l, x, 479 - x % 480);
            Point s = WindowToSurface(l, w.x, w.y);
            ASSERT_EQ(s.x, x) << c.win_w << "x" << c.win_h;
            ASSERT_EQ(s.y, 479 - x % 480) << c.win_w << "x" << c.win_h;
        }
        int k = l.w / 640;
        // The last window pixel of a surface pixel's block still reads it.
        EXPECT_EQ(WindowToSurface(l, l.x + 5 * k + k - 1, l.y + 7 * k + k - 1).x, 5);
        EXPECT_EQ(WindowToSurface(l, l.x + 5 * k + k - 1, l.y + 7 * k + k - 1).y, 7);
        // The letterbox and the space beyond the window clamp to the edges.
        EXPECT_EQ(WindowToSurface(l, l.x - 1, l.y - 1).x, 0);
        EXPECT_EQ(WindowToSurface(l, -50, -50).y, 0);
        EXPECT_EQ(WindowToSurface(l, l.x + l.w, l.y + l.h).x, 639);
        EXPECT_EQ(WindowToSurface(l, c.win_w + 100, c.win_h + 100).y, 479);
    }
}

TEST(Fit, WarpLandsInTheMiddleOfTheBlock) {
    Layout l = Fit(1920, 1080);  // 2x at (320, 60)
    Point p = SurfaceToWindow(l, 320, 240);
    EXPECT_EQ(p.x, 320 + 640);
    EXPECT_EQ(p.y, 60 + 480);
    l = Fit(2560, 1440);  // 3x at (320, 0)
    p = SurfaceToWindow(l, 0, 479);
    EXPECT_EQ(p.x, 321);
    EXPECT_EQ(p.y, 1438);
}

TEST(WindowFactor, AskedOrDefaultWhereItFitsElseTheLargestThatFitsAtLeastOne) {
    struct Case {
        int asked, usable_w, usable_h, frame_w, frame_h;
        int want;
    };
    const Case cases[] = {
        {0, 1920, 1080, 0, 0, 2},   {0, 3840, 2160, 0, 0, 2},   // the default, 2, even where 4 fits
        {0, 1280, 960, 0, 0, 2},    {0, 1280, 960, 16, 39, 1},  // 2x exactly; not with a frame
        {0, 1024, 768, 0, 0, 1},    {0, 640, 480, 0, 0, 1},     // only 1x fits
        {0, 600, 400, 0, 0, 1},     {0, 0, 0, 16, 39, 1},       // not even 1x: still 1
        {3, 3840, 2160, 16, 39, 3}, {4, 1920, 1080, 0, 0, 2},   // asked for, as far as it fits
        {1, 3840, 2160, 0, 0, 1},   {2147483647, 2560, 1440, 0, 0, 3},
        {5, 3216, 2439, 16, 39, 5}, {5, 3215, 2439, 16, 39, 4},  // the frame's width counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowFactor(c.asked, c.usable_w, c.usable_h, c.frame_w, c.frame_h), c.want)
            << c.asked << " on " << c.usable_w << "x" << c.usable_h;
}

}  // namespace
