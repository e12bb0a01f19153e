// SPDX-License-Identifier: GPL-2.0-or-later
// graph_shapes_test.cpp - exact pixels of circles and ellipses, and the
// filled disc of a pie slice.
#include <algorithm>
#include <set>
#include <vector>

#include "graph_support.h"

namespace {

using graphtest::EnterGraphics;
using graphtest::Lit;
using graphtest::Pixel;
using graphtest::Point;

TEST(GraphOutlines, CirclesAndEllipses) {
    struct Case {
        int rx, ry;                   // ry < 0: a Circle of radius rx
        std::vector<Point> quadrant;  // outline pixels with x >= 0 and y >= 0, mirrored on both axes
    };
    const Case cases[] = {
        {0, -1, {{0, 0}}},
        {1, -1, {{0, 1}, {1, 0}}},
        {2, -1, {{0, 2}, {1, 2}, {2, 1}, {2, 0}}},
        {5, -1, {{0, 5}, {1, 5}, {2, 5}, {3, 4}, {4, 3}, {5, 2}, {5, 1}, {5, 0}}},
        {10, 2, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 1}, {8, 1}, {9, 1}, {10, 0}}},
        {6, 4, {{0, 4}, {1, 4}, {2, 4}, {3, 3}, {4, 3}, {5, 2}, {6, 1}, {6, 0}}},
        {10, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 0}, {10, 0}}},
        {3, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    };
    for (const Case& c : cases) {
        EnterGraphics();
        SetColor(11);
        if (c.ry < 0)
            Circle(100, 100, c.rx);
        else
            Ellipse(100, 100, 0, 360, c.rx, c.ry);
        std::set<Pixel> expect;
        for (Point p : c.quadrant)
            for (int sx : {-1, 1})
                for (int sy : {-1, 1}) expect.insert({100 + sx * p.x, 100 + sy * p.y, 11});
        EXPECT_EQ(Lit(), expect) << "radii " << c.rx << "," << c.ry;
    }
}

TEST(GraphDiscs, PieSliceIsTheCircleWithItsInsideFilled) {
    for (int pattern : {SolidFill, LtBkSlashFill, EmptyFill})
        for (int r : {0, 1, 3, 8, 20}) {
            EnterGraphics();
            graphtest::Noise(5, {0, 0, 2});
            const auto ground = graphtest::Snapshot();
            SetColor(9);
            SetFillStyle(pattern, 8);
            PieSlice(200, 150, 0, 360, r);
            const auto disc = graphtest::Snapshot();
            // The same picture from an outline and a flood fill inside it.
            std::copy(ground.begin(), ground.end(), &plat::Screen().pixels[0][0]);
            SetColor(9);
            Circle(200, 150, r);
            FloodFill(200, 150, 9);
            const auto expect = graphtest::Snapshot();
            EXPECT_EQ(disc, expect) << "pattern " << pattern << " radius " << r;
        }
}

}  // namespace
