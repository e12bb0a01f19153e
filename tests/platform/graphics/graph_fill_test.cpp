// SPDX-License-Identifier: GPL-2.0-or-later
// graph_fill_test.cpp - fill patterns, bars and flood fill, the aim markers'
// wedges among them.
#include <algorithm>
#include <cstdlib>
#include <queue>
#include <vector>

#include "graph_support.h"

namespace {

using graphtest::EnterGraphics;
using graphtest::Lit;
using graphtest::Snapshot;

constexpr uint8_t kHatchRows[8] = {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B};

// The colour a filled pixel must have. Any pattern other than empty or solid is taken to be the
// hatch, so a test of another pattern needs a branch of its own. x and y are screen coordinates
// and must not be negative, since y % 8 indexes the table.
uint8_t PatternColor(int pattern, int color, int x, int y) {
    if (pattern == EmptyFill) return 0;
    if (pattern == SolidFill) return static_cast<uint8_t>(color);
    // The top bit is the leftmost pixel: x = 10 gives 10 % 8 = 2 and so bit 5. A clear bit means
    // colour 0, not that the old pixel stays.
    return (kHatchRows[y % 8] >> (7 - x % 8)) & 1 ? static_cast<uint8_t>(color) : 0;
}

TEST(GraphPatterns, HatchRowsAreAnchoredToTheScreen) {
    EnterGraphics();
    // None of the noise colours is 0, so a pixel that the bar should have cleared but left alone
    // shows up.
    graphtest::Noise(1, {1, 2, 15});
    SetFillStyle(LtBkSlashFill, 3);
    // Neither 3 nor 5 is a multiple of 8, so a pattern that started at the bar's own corner would
    // not match.
    Bar(3, 5, 40, 30);
    for (int y = 5; y <= 30; ++y)
        for (int x = 3; x <= 40; ++x) ASSERT_EQ(GetPixel(x, y), PatternColor(6, 3, x, y)) << x << "," << y;
    // Row 8 (pattern row 0) read as a byte, most significant bit first.
    int row = 0;
    for (int x = 8; x < 16; ++x) row = row << 1 | (GetPixel(x, 8) != 0);
    EXPECT_EQ(row, 0xA5);
}

TEST(GraphBars, FilledWithCornersClippedAndWithoutOutline) {
    struct Case {
        int x1, y1, x2, y2;
        int pattern;
        size_t lit;
    };
    // Both corners belong to the bar: columns 10 to 12 by rows 6 to 8 make 9 pixels, and 630 to
    // 639 by 470 to 479 make 100.
    const Case cases[] = {
        {12, 8, 10, 6, SolidFill, 9},                                            // reversed corners
        {-5, -5, 2, 2, SolidFill, 9},                                            // clipped at the top left
        {630, 470, 700, 500, SolidFill, 100}, {700, 10, 800, 20, SolidFill, 0},  // wholly off the screen
        {0, 0, 639, 479, EmptyFill, 0},  // pattern 0 clears to colour 0
    };
    for (const Case& c : cases) {
        EnterGraphics();
        // Clearing to 0 can only be seen on a screen that is not already black.
        if (c.pattern == EmptyFill) graphtest::Noise(2, {0, 4, 15});
        // The drawing colour differs from the fill colour 4, so an outline would fail the colour
        // check below.
        SetColor(9);
        SetFillStyle(c.pattern, 4);
        Bar(c.x1, c.y1, c.x2, c.y2);
        const auto lit = Lit();
        EXPECT_EQ(lit.size(), c.lit) << c.x1 << "," << c.y1;
        for (const auto& [x, y, color] : lit) EXPECT_EQ(color, 4);
    }
}

// Draws the two aim markers as start-up does.
void DrawMarkers() {
    SetColor(15);
    SetBkColor(1);
    MoveTo(619, 240);
    // The line ends at (639, 224) on the screen's edge and leaves the position there, hence the
    // second MoveTo to the tip.
    LineRel(20, -16);
    MoveTo(619, 240);
    LineRel(20, 16);
    SetFillStyle(SolidFill, 15);
    // The seed is on the tip's row, 10 columns in. The two lines are the border and the screen's
    // edge closes the third side.
    FloodFill(629, 240, 15);
    MoveTo(320, 459);
    LineRel(16, 20);
    MoveTo(320, 459);
    LineRel(-16, 20);
    FloodFill(320, 469, 15);
}

TEST(GraphFloodFill, AimMarkerWedgesAreHeldByTheirDiagonalLines) {
    EnterGraphics();
    DrawMarkers();
    // Each wedge: every row (right) or column (bottom) white from its line
    // to the screen edge, 357 pixels, and nothing else white.
    int right = 0, bottom = 0;
    for (const auto& [x, y, color] : Lit()) {
        ASSERT_EQ(color, 15);
        if (x >= 616 && y >= 220 && y <= 260)
            ++right;
        else if (y >= 456 && x >= 301 && x <= 339)
            ++bottom;
        else
            ADD_FAILURE() << "white outside the wedges at " << x << "," << y;
    }
    // A row holds 21 pixels less its start offset: 21 in the tip's row, and 168 in the 16 rows on
    // each side of it, 357 in all.
    EXPECT_EQ(right, 357);
    EXPECT_EQ(bottom, 357);
    // Where each row of the right wedge starts, by distance from its tip's row.
    const int start[17] = {0, 1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 14, 15, 16, 17, 19, 20};
    for (int y = 224; y <= 256; ++y) {
        int x = 639;
        while (GetPixel(x - 1, y) == 15) --x;
        // Row 236 is 4 from the tip's row, so its white run starts at 619 + 5 = 624.
        EXPECT_EQ(x, 619 + start[std::abs(y - 240)]) << y;
    }
    // The bottom wedge is the same shape turned upright.
    for (int x = 304; x <= 336; ++x) {
        int y = 479;
        while (GetPixel(x, y - 1) == 15) --y;
        EXPECT_EQ(y, 459 + start[std::abs(x - 320)]) << x;
    }
    EXPECT_EQ(GetPixel(619, 240), 15);
    EXPECT_EQ(GetPixel(618, 240), 0);
    EXPECT_EQ(GetPixel(320, 459), 15);
    EXPECT_EQ(GetPixel(320, 458), 0);
    // The walks above take the pixel at the screen's edge as white without looking at it, so both
    // edges are checked here, with the black pixel just past each end.
    for (int x = 304; x <= 336; ++x) EXPECT_EQ(GetPixel(x, 479), 15) << x;
    EXPECT_EQ(GetPixel(303, 479), 0);
    EXPECT_EQ(GetPixel(337, 479), 0);
    for (int y = 224; y <= 256; ++y) EXPECT_EQ(GetPixel(639, y), 15) << y;
    EXPECT_EQ(GetPixel(639, 223), 0);
    EXPECT_EQ(GetPixel(639, 257), 0);
}

TEST(GraphFloodFill, AimMarkersSaveAsImagesOfTheirBoxes) {
    EnterGraphics();
    DrawMarkers();
    struct Case {
        int x1, y1, x2, y2;
        unsigned size;
        int width, height, tip_col, tip_row;
    };
    // The size is a 4-byte header and a byte for each pixel. The tip is given relative to the box:
    // 320 - 301 = 19 and 459 - 456 = 3.
    const Case cases[] = {
        {301, 456, 339, 479, 4 + 39 * 24, 39, 24, 19, 3},
        {616, 220, 639, 260, 4 + 24 * 41, 24, 41, 3, 20},
    };
    for (const Case& c : cases) {
        // This has to hold before GetImage writes, as the buffer is made to that size.
        ASSERT_EQ(ImageSize(c.x1, c.y1, c.x2, c.y2), c.size);
        std::vector<uint8_t> image(c.size);
        GetImage(c.x1, c.y1, c.x2, c.y2, image.data());
        // The header holds width and height less one, low byte first: 38 and 23 for the bottom
        // marker.
        EXPECT_EQ(image[0] | image[1] << 8, c.width - 1);
        EXPECT_EQ(image[2] | image[3] << 8, c.height - 1);
        const uint8_t* px = image.data() + 4;
        EXPECT_EQ(px[c.tip_row * c.width + c.tip_col], 15);
        for (int row = 0; row < c.height; ++row)
            for (int col = 0; col < c.width; ++col)
                ASSERT_EQ(px[row * c.width + col], GetPixel(c.x1 + col, c.y1 + row)) << col << "," << row;
    }
}

// What a 4-connected fill should give, found pixel by pixel on a copy.
std::vector<uint8_t> ReferenceFill(std::vector<uint8_t> screen, int sx, int sy, int border, int pattern,
                                   int color) {
    if (screen[sy * 640 + sx] == border) return screen;
    std::vector<bool> seen(screen.size());
    std::queue<std::pair<int, int>> todo;
    todo.push({sx, sy});
    seen[sy * 640 + sx] = true;
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop();
        const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k) {
            if (nx[k] < 0 || ny[k] < 0 || nx[k] >= 640 || ny[k] >= 480) continue;
            const int i = ny[k] * 640 + nx[k];
            // Pixels are recoloured in place, but only after they are marked seen, so an unseen
            // neighbour still has its original colour here. Without seen, a pixel painted 0 would
            // be queued again and the fill would not end.
            if (seen[i] || screen[i] == border) continue;
            seen[i] = true;
            todo.push({nx[k], ny[k]});
        }
        screen[y * 640 + x] = PatternColor(pattern, color, x, y);
    }
    return screen;
}

TEST(GraphFloodFill, MatchesAPixelByPixelFillOnNoise) {
    struct Case {
        std::vector<uint8_t> noise;  // colours, repeated for weight
        int pattern, color, border, seed_x, seed_y;
    };
    const Case cases[] = {
        {{0, 0, 0, 15}, SolidFill, 15, 15, 320, 240},
        {{0, 0, 3, 15}, LtBkSlashFill, 15, 15, 10, 10},  // fill colour is the border colour
        {{0, 0, 0, 3}, LtBkSlashFill, 3, 3, 639, 479},
        {{0, 1, 2, 0, 0}, EmptyFill, 4, 1, 0, 479},
        {{0, 0, 0, 0, 0, 0, 0, 9}, LtBkSlashFill, 9, 9, 100, 0},
    };
    uint32_t seed = 11;
    for (const Case& c : cases) {
        EnterGraphics();
        graphtest::Noise(seed++, c.noise);
        // The noise may have put the border colour at the seed, and then nothing would be filled.
        // No case has 0 as its border.
        plat::Screen().pixels[c.seed_y][c.seed_x] = 0;
        // The expected screen must be worked out before FloodFill changes the real one.
        const auto expect = ReferenceFill(Snapshot(), c.seed_x, c.seed_y, c.border, c.pattern, c.color);
        SetFillStyle(c.pattern, c.color);
        FloodFill(c.seed_x, c.seed_y, c.border);
        EXPECT_EQ(Snapshot(), expect) << "seed " << c.seed_x << "," << c.seed_y;
    }
}

TEST(GraphFloodFill, HatchingTwiceOrTheWholeScreenEnds) {
    EnterGraphics();
    SetFillStyle(LtBkSlashFill, 5);
    FloodFill(300, 200, 7);  // no border anywhere: the whole screen
    // Steps of 37 rows reach all eight pattern rows, as 37 is odd.
    for (int y = 0; y < 480; y += 37)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(GetPixel(x, y), PatternColor(6, 5, x, y));
    const auto once = Snapshot();
    FloodFill(301, 200, 7);  // the pattern's colour 0 pixels must not look unfilled
    EXPECT_EQ(Snapshot(), once);
}

TEST(GraphFloodFill, SeedOnTheBorderOrOffTheScreenFillsNothing) {
    EnterGraphics();
    Line(0, 100, 639, 100);
    const auto before = Snapshot();
    // The first seed is on the line itself; 640 and 480 are the first column and row off the
    // screen.
    for (auto [x, y] : {std::pair{50, 100}, {-1, 5}, {640, 5}, {5, 480}, {5, -70000}}) {
        FloodFill(x, y, 15);
        EXPECT_EQ(Snapshot(), before) << x << "," << y;
    }
}

TEST(GraphFloodFill, DiagonalLinesHoldIt) {
    EnterGraphics();
    // The line's pixels touch only at their corners, so a fill that also stepped diagonally would
    // leak through. It ends on the bottom row, which leaves no way round it.
    Line(0, 0, 479, 479);
    SetFillStyle(SolidFill, 4);
    FloodFill(300, 10, 15);
    EXPECT_EQ(GetPixel(10, 300), 0);
    const auto shot = Snapshot();
    EXPECT_EQ(std::count(shot.begin(), shot.end(), 4),
              191760);  // every pixel right of the diagonal: the sum of 639 - y
}

}  // namespace
