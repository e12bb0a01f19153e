// SPDX-License-Identifier: GPL-2.0-or-later
// fit_test.cpp - the host back ends' picture placement and pointer mapping
// for window sizes, whole and sharp, and the factor a window opens at.
#include "platform/backends/core/fit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using plat::Scaling;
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

// Each screen with the scaling asked for: the mode chosen, the picture's
// rectangle (and the factor sharp scaling enlarges by), where the pointer
// stands for three surface pixels, and which surface pixel the window's
// middle and the picture's corners show.
struct ScreenCase {
    int win_w, win_h;
    Scaling asked;
    Layout want;         // enlarge 0: whole
    Point centre_of[3];  // of surface pixels (0, 0), (320, 240), (639, 479)
    Point middle_shows;  // window pixel (win_w / 2, win_h / 2)
};

const ScreenCase kScreens[] = {
    // A whole factor fills three quarters of the height or more: whole.
    {640, 480, Scaling::Auto, {0, 0, 640, 480, 0}, {{0, 0}, {320, 240}, {639, 479}}, {320, 240}},
    {800, 600, Scaling::Auto, {80, 60, 640, 480, 0}, {{80, 60}, {400, 300}, {719, 539}}, {320, 240}},
    {1920, 1080, Scaling::Auto, {320, 60, 1280, 960, 0}, {{320, 60}, {960, 540}, {1598, 1018}}, {320, 240}},
    {2560, 1440, Scaling::Auto, {320, 0, 1920, 1440, 0}, {{321, 1}, {1281, 721}, {2238, 1438}}, {320, 240}},
    {3840,
     2160,
     Scaling::Auto,
     {640, 120, 2560, 1920, 0},
     {{641, 121}, {1921, 1081}, {3197, 2037}},
     {320, 240}},
    // Else sharp, to the largest 4:3 area, enlarged 2x before filtering.
    {1024, 768, Scaling::Auto, {0, 0, 1024, 768, 2}, {{0, 0}, {512, 384}, {1022, 766}}, {320, 240}},
    {1280, 800, Scaling::Auto, {107, 0, 1066, 800, 2}, {{107, 0}, {640, 400}, {1171, 798}}, {320, 240}},
    {1366, 768, Scaling::Auto, {171, 0, 1024, 768, 2}, {{171, 0}, {683, 384}, {1193, 766}}, {320, 240}},
    {1600, 900, Scaling::Auto, {200, 0, 1200, 900, 2}, {{200, 0}, {800, 450}, {1398, 898}}, {320, 240}},
    // Portrait: the width limits the picture; 1x fills most of it.
    {768, 1366, Scaling::Auto, {64, 443, 640, 480, 0}, {{64, 443}, {384, 683}, {703, 922}}, {320, 240}},
    {600, 1000, Scaling::Auto, {0, 275, 600, 450, 1}, {{0, 275}, {300, 500}, {599, 724}}, {320, 240}},
    // Tiny: filtered down from 1x; some surface pixels are shown by none.
    {320, 200, Scaling::Auto, {27, 0, 266, 200, 1}, {{27, 0}, {160, 100}, {292, 199}}, {321, 241}},
    {100, 75, Scaling::Auto, {0, 0, 100, 75, 1}, {{0, 0}, {50, 37}, {99, 74}}, {323, 240}},
    // Asked for: the mode whatever the screen.
    {1366, 768, Scaling::Whole, {363, 144, 640, 480, 0}, {{363, 144}, {683, 384}, {1002, 623}}, {320, 240}},
    {1920, 1080, Scaling::Sharp, {240, 0, 1440, 1080, 3}, {{240, 0}, {960, 540}, {1678, 1078}}, {320, 240}},
    {3840, 2160, Scaling::Sharp, {480, 0, 2880, 2160, 5}, {{481, 1}, {1921, 1081}, {3357, 2157}}, {320, 240}},
    {1280, 960, Scaling::Sharp, {0, 0, 1280, 960, 2}, {{0, 0}, {640, 480}, {1278, 958}}, {320, 240}},
    {1024, 768, Scaling::Whole, {192, 144, 640, 480, 0}, {{192, 144}, {512, 384}, {831, 623}}, {320, 240}},
};

std::string Name(const ScreenCase& c) {
    const char* asked = c.asked == Scaling::Auto ? "auto" : c.asked == Scaling::Whole ? "whole" : "sharp";
    return std::to_string(c.win_w) + "x" + std::to_string(c.win_h) + " " + asked;
}

TEST(Fit, EachScreenGetsItsModeRectangleAndPointerMapping) {
    const Point surface[3] = {{0, 0}, {320, 240}, {639, 479}};
    for (const ScreenCase& c : kScreens) {
        Layout l = Fit(c.win_w, c.win_h, c.asked);
        EXPECT_EQ(l, c.want) << Name(c) << " gave " << l.x << "," << l.y << " " << l.w << "x" << l.h
                             << " enlarged " << l.enlarge;
        for (int i = 0; i < 3; ++i) {
            Point w = SurfaceToWindow(l, surface[i].x, surface[i].y);
            EXPECT_EQ(w.x, c.centre_of[i].x) << Name(c) << " surface " << surface[i].x;
            EXPECT_EQ(w.y, c.centre_of[i].y) << Name(c) << " surface " << surface[i].y;
        }
        Point s = WindowToSurface(l, c.win_w / 2, c.win_h / 2);
        EXPECT_EQ(s.x, c.middle_shows.x) << Name(c);
        EXPECT_EQ(s.y, c.middle_shows.y) << Name(c);
        // The picture's corners show the surface's (when it has room for all of it).
        if (l.w < 640) continue;
        s = WindowToSurface(l, l.x, l.y);
        EXPECT_EQ(s.x + s.y, 0) << Name(c);
        s = WindowToSurface(l, l.x + l.w - 1, l.y + l.h - 1);
        EXPECT_EQ(s.x, 639) << Name(c);
        EXPECT_EQ(s.y, 479) << Name(c);
    }
}

TEST(Fit, SharpPicturesAreTheLargestCentredFourByThree) {
    for (const ScreenCase& c : kScreens) {
        Layout l = Fit(c.win_w, c.win_h, Scaling::Sharp);
        // One side fills the window; the other is 4:3 of it, rounded down.
        EXPECT_TRUE(l.w == c.win_w || l.h == c.win_h) << Name(c);
        EXPECT_LE(l.w, c.win_w) << Name(c);
        EXPECT_LE(l.h, c.win_h) << Name(c);
        EXPECT_LE(std::abs(l.w * 3 - l.h * 4), 4) << Name(c);
        EXPECT_LE(std::abs((c.win_w - l.w) - 2 * l.x), 1) << Name(c);
        EXPECT_LE(std::abs((c.win_h - l.h) - 2 * l.y), 1) << Name(c);
        // The smallest whole factor at least as large as the picture.
        EXPECT_GE(640 * l.enlarge, l.w) << Name(c);
        EXPECT_GE(480 * l.enlarge, l.h) << Name(c);
        EXPECT_TRUE(l.enlarge == 1 || 640 * (l.enlarge - 1) < l.w || 480 * (l.enlarge - 1) < l.h) << Name(c);
    }
}

// Whole or sharp, the pointer set on a surface pixel reads that pixel back.
TEST(Fit, PointerOnAShownPixelReadsThatPixel) {
    std::vector<Layout> layouts;
    for (const FitCase& c : kFits) layouts.push_back(Fit(c.win_w, c.win_h));
    for (const ScreenCase& c : kScreens) layouts.push_back(Fit(c.win_w, c.win_h, c.asked));
    for (const Layout& l : layouts) {
        if (l.w < 640) continue;  // shrunk pictures do not show every pixel
        for (int x = 0; x < 640; ++x) {
            Point w = SurfaceToWindow(l, x, 479 - x % 480);
            Point s = WindowToSurface(l, w.x, w.y);
            ASSERT_EQ(s.x, x) << l.w << "x" << l.h;
            ASSERT_EQ(s.y, 479 - x % 480) << l.w << "x" << l.h;
        }
        // The letterbox and the space beyond the window clamp to the edges.
        EXPECT_EQ(WindowToSurface(l, l.x - 1, l.y - 1).x, 0);
        EXPECT_EQ(WindowToSurface(l, -50, -50).y, 0);
        EXPECT_EQ(WindowToSurface(l, l.x + l.w, l.y + l.h).x, 639);
        EXPECT_EQ(WindowToSurface(l, l.x + l.w + 100, l.y + l.h + 100).y, 479);
        if (l.enlarge != 0) continue;
        int k = l.w / 640;
        // The last window pixel of a surface pixel's block still reads it.
        EXPECT_EQ(WindowToSurface(l, l.x + 5 * k + k - 1, l.y + 7 * k + k - 1).x, 5);
        EXPECT_EQ(WindowToSurface(l, l.x + 5 * k + k - 1, l.y + 7 * k + k - 1).y, 7);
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
    // Sharp at 1.6x (at (171, 0)): blocks one or two pixels wide, columns
    // 171-172 showing surface column 0, 173 column 1, 174-175 column 2.
    l = Fit(1366, 768, Scaling::Sharp);
    const int want[] = {171, 173, 174};
    for (int x = 0; x < 3; ++x) EXPECT_EQ(SurfaceToWindow(l, x, 0).x, want[x]) << x;
    EXPECT_EQ(WindowToSurface(l, 172, 0).x, 0);
    EXPECT_EQ(WindowToSurface(l, 175, 0).x, 2);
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
