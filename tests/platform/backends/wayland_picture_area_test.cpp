// SPDX-License-Identifier: GPL-2.0-or-later
// wayland_picture_area_test.cpp - the Wayland window's picture surface: the
// placed picture rounded out to whole surface units, or the whole window
// where units and pixels do not meet.
#include <gtest/gtest.h>

#include "platform/backends/core/fit.h"
#include "platform/backends/wayland/picture_area.h"

namespace {

using plat::Scaling;
using plat::backends::Fit;
using plat::backends::Layout;
using plat::wayland::AreaOf;
using plat::wayland::PictureArea;

TEST(WaylandPictureArea, Cases) {
    const struct {
        Layout placed;
        int unit_w, unit_h;
        double scale;
        PictureArea want;
    } cases[] = {
        // 1280 x 1024 at 1x: the picture's 1280 x 960 alone, 32 rows down.
        {{0, 32, 1280, 960, 0}, 1280, 1024, 1, {0, 32, 1280, 960, 0, 32, 1280, 960}},
        // 1366 x 768 at 1x, sharp: the 1024 x 768 picture 171 columns in.
        {{171, 0, 1024, 768, 2}, 1366, 768, 1, {171, 0, 1024, 768, 171, 0, 1024, 768}},
        // The same pixels at 2x: 171 is no whole unit, so one black column
        // each side in the buffer.
        {{171, 0, 1024, 768, 2}, 683, 384, 2, {170, 0, 1026, 768, 85, 0, 513, 384}},
        // 3x, a picture off every unit edge.
        {{1, 2, 5, 4, 0}, 10, 10, 3, {0, 0, 6, 6, 0, 0, 2, 2}},
        // A fractional scale, and a picture placed nowhere: the whole window.
        {{100, 0, 800, 600, 2}, 667, 400, 1.5, {0, 0, 1001, 600, 0, 0, 667, 400}},
        {{}, 640, 480, 2, {0, 0, 1280, 960, 0, 0, 640, 480}},
    };
    for (const auto& c : cases) {
        PictureArea a = AreaOf(c.placed, c.unit_w, c.unit_h, c.scale);
        EXPECT_EQ(a, c.want) << c.unit_w << " x " << c.unit_h << " units at " << c.scale << ": got " << a.x
                             << "," << a.y << " " << a.w << " x " << a.h << " units " << a.ux << "," << a.uy
                             << " " << a.uw << " x " << a.uh;
    }
}

// Over many windows and whole scales: the area holds the picture, its edges
// lie on whole units inside the window, and it is less than a unit larger
// than the picture on each side.
TEST(WaylandPictureArea, HoldsThePictureToWithinAUnit) {
    for (int s = 1; s <= 3; ++s)
        for (int uw = 200; uw <= 1400; uw += 37)
            for (int uh = 150; uh <= 1100; uh += 41) {
                Layout l = Fit(uw * s, uh * s, Scaling::Auto);
                PictureArea a = AreaOf(l, uw, uh, s);
                SCOPED_TRACE(testing::Message() << uw << " x " << uh << " units at " << s);
                EXPECT_EQ(a.x, a.ux * s);
                EXPECT_EQ(a.y, a.uy * s);
                EXPECT_EQ(a.w, a.uw * s);
                EXPECT_EQ(a.h, a.uh * s);
                EXPECT_GE(a.ux, 0);
                EXPECT_GE(a.uy, 0);
                EXPECT_LE(a.ux + a.uw, uw);
                EXPECT_LE(a.uy + a.uh, uh);
                EXPECT_LE(a.x, l.x);
                EXPECT_LE(a.y, l.y);
                EXPECT_GE(a.x + a.w, l.x + l.w);
                EXPECT_GE(a.y + a.h, l.y + l.h);
                EXPECT_LT(l.x - a.x, s);
                EXPECT_LT(l.y - a.y, s);
                EXPECT_LT(a.x + a.w - (l.x + l.w), s);
                EXPECT_LT(a.y + a.h - (l.y + l.h), s);
            }
}

}  // namespace
