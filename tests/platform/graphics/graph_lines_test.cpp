// SPDX-License-Identifier: GPL-2.0-or-later
// graph_lines_test.cpp - exact pixels of lines and rectangles, and XOR
// drawing that a second pass undoes.
#include <set>
#include <vector>

#include "graph_support.h"

namespace {

using graphtest::EnterGraphics;
using graphtest::Lit;
using graphtest::Pixel;
using graphtest::Point;
using graphtest::Snapshot;

// The pixels of a line, each widened across its major axis when thick.
std::set<Pixel> Expect(const std::vector<Point>& centre, bool thick, bool x_major, int color) {
    std::set<Pixel> out;
    for (Point p : centre)
        for (int k = thick ? -1 : 0; k <= (thick ? 1 : 0); ++k)
            out.insert(x_major ? Pixel{p.x, p.y + k, color} : Pixel{p.x + k, p.y, color});
    return out;
}

TEST(GraphLines, ExactPixelsInBothWidths) {
    struct Case {
        int x1, y1, x2, y2;
        bool x_major;
        std::vector<Point> centre;
    };
    const Case cases[] = {
        {0, 0, 4, 2, true, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, true, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},  // halves round away from the start
        {10, 10, 12, 15, false, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {12, 14}, {12, 15}}},
        {0, 5, 3, 2, true, {{0, 5}, {1, 4}, {2, 3}, {3, 2}}},  // a diagonal counts as mostly horizontal
        {5, 1, 5, 4, false, {{5, 1}, {5, 2}, {5, 3}, {5, 4}}},
        {7, 7, 7, 7, true, {{7, 7}}},
    };
    for (bool thick : {false, true}) {
        for (const Case& c : cases) {
            EnterGraphics();
            SetColor(5);
            SetLineStyle(SolidLn, 0, thick ? ThickWidth : NormWidth);
            // Shifted away from the edges so that the thick sides stay on the screen.
            Line(c.x1 + 20, c.y1 + 20, c.x2 + 20, c.y2 + 20);
            std::vector<Point> shifted;
            for (Point p : c.centre) shifted.push_back({p.x + 20, p.y + 20});
            EXPECT_EQ(Lit(), Expect(shifted, thick, c.x_major, 5))
                << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2 << (thick ? " thick" : "");
        }
    }
}

TEST(GraphLines, ClippedAtTheEdgesLikeTheWholeLine) {
    EnterGraphics();
    Line(-10, -5, 10, 5);  // the visible part is the whole line's, not a line of its own
    std::set<Pixel> expect;
    for (int i = 0; i <= 20; ++i) {
        const int x = -10 + i, y = -5 + (i * 10 + 10) / 20;
        if (x >= 0 && y >= 0) expect.insert({x, y, 15});
    }
    EXPECT_EQ(Lit(), expect);
}

// The laser's bolts of the aim point (319, 219), start and end of each step's
// right and left bolt, drawn 3 pixels wide in XOR as the shot draws them.
struct Bolt {
    int x1, y1, x2, y2;
};
const Bolt kBolts[10][2] = {
    {{607, 453, 671, 505}, {31, 453, -32, 505}},  {{604, 451, 661, 497}, {35, 451, -22, 497}},
    {{599, 447, 650, 488}, {39, 447, -12, 488}},  {{594, 442, 638, 478}, {45, 442, 1, 478}},
    {{586, 436, 624, 467}, {53, 436, 15, 467}},   {{575, 427, 607, 453}, {63, 427, 32, 453}},
    {{559, 414, 584, 434}, {79, 414, 54, 434}},   {{533, 393, 552, 408}, {106, 393, 87, 408}},
    {{479, 349, 491, 359}, {159, 349, 147, 359}}, {{319, 219, 325, 224}, {319, 219, 313, 224}},
};

void DrawBolt(const Bolt& b) {
    MoveTo(b.x1, b.y1);
    LineRel(b.x2 - b.x1, b.y2 - b.y1);
}

TEST(GraphLines, ThickXorBoltsAreUndoneByASecondPass) {
    EnterGraphics();
    graphtest::Noise(7, {0, 1, 2, 3, 6, 8, 9, 10, 11, 12, 14, 15});
    const std::vector<uint8_t> before = Snapshot();
    SetColor(12);
    SetLineStyle(SolidLn, 0, ThickWidth);
    SetWriteMode(XORPut);
    for (const auto& step : kBolts) {
        DrawBolt(step[0]);
        DrawBolt(step[1]);
        for (const Bolt& b : step)
            for (Point end : {Point{b.x1, b.y1}, Point{b.x2, b.y2}}) {
                if (end.x < 0 || end.x > 639 || end.y > 479) continue;
                const bool shared = end.x == 319 && end.y == 219;  // both bolts of the last step start there
                EXPECT_EQ(GetPixel(end.x, end.y), before[end.y * 640 + end.x] ^ (shared ? 0 : 12))
                    << end.x << "," << end.y;
            }
        DrawBolt(step[0]);
        DrawBolt(step[1]);
        EXPECT_EQ(Snapshot(), before) << "bolt from " << step[0].x1 << "," << step[0].y1;
    }
}

TEST(GraphLines, LastStepBoltsCancelWhereTheyMeet) {
    EnterGraphics();
    SetColor(12);
    SetLineStyle(SolidLn, 0, ThickWidth);
    SetWriteMode(XORPut);
    DrawBolt(kBolts[9][0]);
    DrawBolt(kBolts[9][1]);
    // 7 columns of 3 pixels each, less the shared column 319 that both XOR.
    EXPECT_EQ(Lit().size(), 36u);
    EXPECT_EQ(GetPixel(319, 219), 0);
    EXPECT_EQ(GetPixel(325, 225), 12);
    EXPECT_EQ(GetPixel(313, 223), 12);
}

TEST(GraphRectangles, OutlineInBothWidthsAndXorRestore) {
    EnterGraphics();
    SetColor(3);
    Rectangle(14, 13, 10, 10);  // corners in any order
    std::set<Pixel> thin;
    for (int x = 10; x <= 14; ++x) thin.insert({x, 10, 3}), thin.insert({x, 13, 3});
    for (int y = 11; y <= 12; ++y) thin.insert({10, y, 3}), thin.insert({14, y, 3});
    EXPECT_EQ(Lit(), thin);

    EnterGraphics();
    graphtest::Noise(3, {0, 5, 15});
    const std::vector<uint8_t> before = Snapshot();
    SetColor(9);
    SetLineStyle(SolidLn, 0, ThickWidth);
    SetWriteMode(XORPut);
    Rectangle(100, 100, 110, 104);
    // Every pixel of the thick outline changes once, corners included; the
    // outer corner pixel lies beyond both sides and is untouched.
    for (Point p :
         {Point{100, 100}, Point{99, 100}, Point{100, 99}, Point{101, 101}, Point{110, 105}, Point{105, 103}})
        EXPECT_EQ(GetPixel(p.x, p.y), before[p.y * 640 + p.x] ^ 9) << p.x << "," << p.y;
    EXPECT_EQ(GetPixel(99, 99), before[99 * 640 + 99]);
    EXPECT_EQ(GetPixel(105, 102), before[102 * 640 + 105]);
    Rectangle(100, 100, 110, 104);
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
