// SPDX-License-Identifier: GPL-2.0-or-later
// graph_robust_test.cpp - every drawing operation with extreme coordinates,
// sizes and colours: nothing is written off the surface, nothing crashes
// (the sanitizer build checks the memory), and what lies wholly off the
// screen draws nothing.
#include <climits>
#include <functional>
#include <vector>

#include "graph_support.h"

namespace {

using graphtest::EnterGraphics;
using graphtest::Lit;

// Drives the drawing calls with coordinates, radii and colours far outside the 640 x 480 screen.
// One test only has to get through its loops and finish with grOk, the next demands that shapes
// lying just outside an edge light no pixel, and the last pins the 16-bit wrap of the current
// position.
const int kExtremes[] = {INT_MIN, -70000, -32768, -1,    0,     1,     320,    639,
                         640,     479,    480,    32767, 65535, 70000, INT_MAX};

TEST(GraphBadInput, ExtremeCoordinatesAndColoursNeverCrash) {
    EnterGraphics();
    std::vector<uint8_t> image(4 + 40 * 30);
    GetImage(0, 0, 39, 29, image.data());
    for (int thickness : {NormWidth, ThickWidth})
        for (int mode : {CopyPut, XORPut}) {
            SetLineStyle(SolidLn, 0, thickness);
            SetWriteMode(mode);
            // All 225 ordered pairs of the 15 values run under each of the four width and mode
            // settings.
            for (int a : kExtremes)
                for (int b : kExtremes) {
                    SetColor(a);
                    SetFillStyle(LtBkSlashFill, b);
                    Line(a, b, b, a);
                    Line(a, a, b, b);
                    Rectangle(a, b, b, a);
                    Bar(a, b, b, a);
                    MoveTo(a, b);
                    LineRel(b, a);
                    MoveRel(a, a);
                    LineTo(b, b);
                    PutPixel(a, b, a);
                    GetPixel(a, b);
                    FloodFill(a, b, a);
                    PutImage(a, b, image.data(), mode);
                    // The guard keeps a - 3 and b - 3 from overflowing int in the test itself. The
                    // 4 x 4 box needs 4 + 16 bytes, well within the 1204 of the buffer.
                    if (a > INT_MIN + 4 && b > INT_MIN + 4) GetImage(a - 3, b - 3, a, b, image.data());
                }
        }
    const int centres[] = {INT_MIN, -32768, 0, 320, 32767, INT_MAX};
    const int radii[] = {INT_MIN, -1, 0, 1, 479, 32767, 65535, 65536, INT_MAX};
    for (int c : centres)
        for (int r : radii) {
            Circle(c, 240, r);
            Circle(320, c, r);
            Ellipse(c, c, 0, 360, r, 3);
            Ellipse(320, 240, 0, 360, 7, r);
            Ellipse(320, 240, -5, 99999, r, r);
            PieSlice(c, 240, 0, 360, r);
            PieSlice(320, 240, 0, 360, r);
        }
    EXPECT_EQ(GraphResult(), grOk);
}

TEST(GraphBadInput, ShapesWhollyOffTheScreenDrawNothing) {
    // Most of these miss by a pixel or two, even with thick lines: the rectangle's right side at
    // -2 widens to -1, and the circle at -50 reaches -50 + 49 = -1. The circle of radius 420
    // surrounds the screen, whose corners are 400 from its centre.
    const std::function<void()> ops[] = {
        [] { Line(-100, -5, -2, 470); },
        [] { Line(640, 0, 70000, 479); },
        [] { Line(INT_MIN, 481, INT_MAX, 481); },
        [] { Rectangle(-10, -10, -2, 500); },
        [] { Bar(641, 0, 900, 479); },
        [] { Circle(-50, 240, 49); },
        [] { Circle(320, 240, 420); },
        [] { Ellipse(320, 700, 0, 360, 5000, 219); },
        [] { PieSlice(320, -31, 0, 360, 30); },
        [] { PutPixel(640, 0, 15); },
    };
    for (size_t i = 0; i < std::size(ops); ++i) {
        EnterGraphics();
        SetLineStyle(SolidLn, 0, ThickWidth);
        ops[i]();
        EXPECT_TRUE(Lit().empty()) << "operation " << i;
    }
}

TEST(GraphBadInput, ThePositionWrapsLikeASixteenBitInteger) {
    EnterGraphics();
    MoveTo(32767, 70000);
    EXPECT_EQ(GetY(), 70000 - 65536);
    MoveRel(1, 0);
    EXPECT_EQ(GetX(), -32768);
    // The sum -32768 - 32768 = -65536 wraps to 0.
    LineRel(-32768, 0);  // draws from -32768 to 0 (wrapped), along row 4464
    EXPECT_EQ(GetX(), 0);
    EXPECT_TRUE(Lit().empty());
}

}  // namespace
