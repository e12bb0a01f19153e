// SPDX-License-Identifier: GPL-2.0-or-later
// graph_text_test.cpp - text on the graphics surface: font 0 cells, anchoring,
// stroked font heights and sizes, extents, clipping and the game's texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "platform/backends/test/test_backend.h"
#include "platform/core/surface.h"
#include "platform/graphics/graph.h"

namespace {

void EnterGraphics() {
    plat::test::Fresh();
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
}

// The box around every lit pixel from column from_x on; empty when nothing is lit.
struct Box {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    bool Empty() const { return left > right; }
    int Rows() const { return bottom - top + 1; }
};

Box LitBox(int from_x = 0) {
    Box b;
    const plat::Surface& s = plat::Screen();
    for (int y = 0; y < plat::kHeight; ++y)
        for (int x = from_x; x < plat::kWidth; ++x)
            if (s.pixels[y][x] != 0) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// Clears the screen, draws `text` in the style and returns what it lit.
Box Draw(int font, int size, int x, int y, const std::string& text) {
    ClearDevice();
    SetTextStyle(font, HorizDir, size);
    OutTextXY(x, y, text);
    return LitBox();
}

constexpr int kStrokedFonts[] = {TriplexFont, SmallFont, SansSerifFont, GothicFont};

TEST(BitmapFont, EachCharacterStaysInItsCell) {
    EnterGraphics();
    for (int c = 33; c <= 126; ++c) {
        const Box b = Draw(DefaultFont, 1, 300, 200, std::string(1, char(c)));
        ASSERT_FALSE(b.Empty()) << char(c);
        EXPECT_GE(b.left, 300) << char(c);
        EXPECT_LE(b.right, 307) << char(c);
        EXPECT_GE(b.top, 200) << char(c);
        EXPECT_LE(b.bottom, 207) << char(c);
    }
    EXPECT_TRUE(Draw(DefaultFont, 1, 300, 200, " ").Empty());
}

TEST(BitmapFont, GlyphsAreAllDifferent) {
    EnterGraphics();
    std::set<std::string> seen;
    for (int c = 33; c <= 126; ++c) {
        Draw(DefaultFont, 1, 0, 0, std::string(1, char(c)));
        std::string cell;
        for (int y = 0; y < 8; ++y) cell.append(reinterpret_cast<const char*>(plat::Screen().pixels[y]), 8);
        EXPECT_TRUE(seen.insert(cell).second) << "glyph of '" << char(c) << "' repeats another";
    }
}

TEST(BitmapFont, NumberDrawsOneCellPerDigit) {
    EnterGraphics();
    SetColor(14);
    const Box b = Draw(DefaultFont, 0, 420, 12, "30");
    EXPECT_GE(b.left, 420);
    EXPECT_LE(b.right, 435);
    EXPECT_GE(b.top, 12);
    EXPECT_LE(b.bottom, 19);
    const auto& px = plat::Screen().pixels;
    int first = 0, second = 0;
    for (int y = 12; y < 20; ++y)
        for (int x = 420; x < 436; ++x) {
            if (px[y][x] == 0) continue;
            EXPECT_EQ(px[y][x], 14);
            (x < 428 ? first : second)++;
        }
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_EQ(TextWidth("30"), 16);
    EXPECT_EQ(TextHeight("30"), 8);
}

TEST(BitmapFont, SizeScalesEachPixelIntoASquare) {
    EnterGraphics();
    const std::string text = "Lasers left: 29";
    Draw(DefaultFont, 0, 0, 0, text);
    uint8_t small[8][8 * 15];
    for (int y = 0; y < 8; ++y) std::memcpy(small[y], plat::Screen().pixels[y], sizeof small[y]);
    Draw(DefaultFont, 1, 0, 0, text);
    for (int y = 0; y < 8; ++y)
        ASSERT_EQ(std::memcmp(small[y], plat::Screen().pixels[y], sizeof small[y]), 0);
    for (int size : {2, 3}) {
        Draw(DefaultFont, size, 0, 0, text);
        EXPECT_EQ(TextWidth(text), 8 * size * int(text.size()));
        for (int y = 0; y < 8 * size; ++y)
            for (int x = 0; x < 8 * size * int(text.size()) && x < plat::kWidth; ++x)
                ASSERT_EQ(plat::Screen().pixels[y][x], small[y / size][x / size])
                    << size << " at " << x << "," << y;
    }
}

// For every font the text's top-left corner is where it is drawn: the top of
// the capitals on row y, the first stroke at or just right of column x.
TEST(Text, IsAnchoredAtItsTopLeftCorner) {
    EnterGraphics();
    for (int font : {DefaultFont, TriplexFont, SmallFont, SansSerifFont, GothicFont})
        for (int size : {1, 4, 9}) {
            const Box b = Draw(font, size, 120, 140, "HE");
            EXPECT_EQ(b.top, 140) << font << "/" << size;
            EXPECT_GE(b.left, 120) << font << "/" << size;
            EXPECT_LE(b.left, 120 + 4 * size) << font << "/" << size;
        }
}

// At factor 1 (size 4) capitals and descenders are as high as the fonts say.
TEST(StrokedFont, CapitalAndDescenderAtFactorOne) {
    struct Case {
        int font, cap, descender;
    };
    const Case cases[] = {
        {TriplexFont, 24, 7}, {SmallFont, 7, 2}, {SansSerifFont, 25, 7}, {GothicFont, 25, 7}};
    EnterGraphics();
    for (const Case& c : cases) {
        const Box h = Draw(c.font, 4, 100, 100, "H");
        const Box p = Draw(c.font, 4, 100, 100, "p");
        EXPECT_NEAR(h.Rows() - 1, c.cap, 1) << c.font;
        EXPECT_NEAR(p.bottom - h.bottom, c.descender, 1) << c.font;
        EXPECT_NEAR(TextHeight("H"), c.cap + c.descender, 1) << c.font;
    }
}

TEST(StrokedFont, SizeTableScalesTheCapitals) {
    struct Case {
        int size;
        double factor;
    };
    const Case cases[] = {{1, 0.6}, {2, 2.0 / 3}, {3, 0.75}, {4, 1},  {5, 4.0 / 3}, {6, 5.0 / 3},
                          {7, 2},   {8, 2.5},     {9, 3},    {10, 4}, {0, 1},       {11, 4}};
    const int caps[] = {24, 7, 25, 25};
    EnterGraphics();
    for (int i = 0; i < 4; ++i)
        for (const Case& c : cases) {
            const Box h = Draw(kStrokedFonts[i], c.size, 10, 10, "H");
            EXPECT_NEAR(h.Rows() - 1, caps[i] * c.factor, 1.01) << kStrokedFonts[i] << " size " << c.size;
        }
}

// Drawn pixels stay inside the box that TextWidth and TextHeight give, and
// the width grows with the text.
TEST(Text, ExtentsHoldWhatIsDrawn) {
    EnterGraphics();
    const std::string text = "Tralvenix gpqy!";
    for (int font : {DefaultFont, TriplexFont, SmallFont, SansSerifFont, GothicFont})
        for (int size : {1, 3, 6}) {
            const Box b = Draw(font, size, 20, 60, text);
            const int w = TextWidth(text), h = TextHeight(text);
            EXPECT_GE(b.left, 20) << font << "/" << size;
            EXPECT_LE(b.right, 20 + w) << font << "/" << size;
            EXPECT_LE(b.bottom, 60 + h) << font << "/" << size;
            EXPECT_GT(w, TextWidth("Tralvenix")) << font << "/" << size;
            EXPECT_EQ(TextWidth(""), 0);
        }
}

TEST(Text, DrawsInTheCurrentColourAndLeavesThePosition) {
    EnterGraphics();
    for (int font : {DefaultFont, GothicFont}) {
        SetColor(12);
        SetWriteMode(XORPut);  // affects lines only: text is always copied
        MoveTo(33, 44);
        Draw(font, 4, 50, 50, "AB");
        OutTextXY(50, 50, "AB");
        SetWriteMode(CopyPut);
        std::set<int> colours;
        for (int y = 0; y < plat::kHeight; ++y)
            for (int x = 0; x < plat::kWidth; ++x) colours.insert(plat::Screen().pixels[y][x]);
        EXPECT_EQ(colours, (std::set<int>{0, 12})) << font;
        EXPECT_EQ(GetX(), 0);  // ClearDevice in Draw homed it; OutTextXY did not move it
        EXPECT_EQ(GetY(), 0);
        MoveTo(33, 44);
        OutTextXY(200, 200, "C");
        EXPECT_EQ(GetX(), 33);
        EXPECT_EQ(GetY(), 44);
    }
}

// Text running off any edge is cut there, and nothing wraps round to the
// other side: what is visible lies where the text's box meets the screen.
TEST(Text, IsClippedAtTheScreenEdges) {
    const std::pair<int, int> places[] = {{600, 100}, {-30, 100}, {100, 460}, {100, -20}};
    EnterGraphics();
    for (int font : {DefaultFont, SansSerifFont, GothicFont})
        for (auto [x, y] : places) {
            const Box b = Draw(font, 5, x, y, "WHWHWH");
            ASSERT_FALSE(b.Empty()) << font << " at " << x << "," << y;
            EXPECT_GE(b.left, std::max(x, 0)) << font << " at " << x << "," << y;
            EXPECT_LE(b.right, x + TextWidth("WHWHWH")) << font << " at " << x << "," << y;
            EXPECT_GE(b.top, std::max(y, 0)) << font << " at " << x << "," << y;
            EXPECT_LE(b.bottom, y + TextHeight("WHWHWH")) << font << " at " << x << "," << y;
        }
}

// Any coordinates, sizes, font numbers and bytes are taken without harm.
TEST(Text, TakesAnyInput) {
    EnterGraphics();
    std::string every;
    for (int c = 0; c < 256; ++c) every += char(c);
    const int coords[] = {INT_MIN, -32768, -1000, 0, 320, 32767, INT_MAX};
    for (int font : {DefaultFont, TriplexFont, GothicFont})
        for (int size : {INT_MIN, -1, 10, 1000, INT_MAX})
            for (int x : coords)
                for (int y : coords) {
                    SetTextStyle(font, HorizDir, size);
                    OutTextXY(x, y, every);
                    EXPECT_GE(TextWidth(every), 0);
                }
    ClearDevice();
    SetTextStyle(DefaultFont, HorizDir, 1);
    OutTextXY(INT_MAX - 4, 10, std::string(100000, 'W'));
    EXPECT_TRUE(LitBox().Empty());
}

TEST(SetTextStyle, RefusesAnUnknownFont) {
    EnterGraphics();
    SetTextStyle(GothicFont, HorizDir, 9);
    const int width = TextWidth("KORVATEN");
    for (int font : {-1, 5, 1000}) {
        SetTextStyle(font, HorizDir, 1);
        EXPECT_EQ(GraphResult(), grInvalidFontNum) << font;
        EXPECT_EQ(TextWidth("KORVATEN"), width) << font;
    }
}

TEST(Text, NeedsGraphicsMode) {
    plat::test::Fresh();
    EXPECT_EQ(plat::test::RunUntilHalt([] { SetTextStyle(GothicFont, HorizDir, 9); }), 1);
    EXPECT_EQ(plat::test::Output(), "BGI Error: Graphics not initialized (use InitGraph)\n");
}

// Every text the game draws, in its font and size and where the game puts
// it: the title, prize and game-over screens, and the status line with its
// widest numbers, whose cells lie on the bar (rows 0 to 30).
struct GameText {
    int font, size, x, y;
    const char* text;
    int bottom_limit;  // the lowest row the text may reach
};
constexpr int kBarBottom = 30;
constexpr int kLowestRow = ScreenHeight - 2;  // ends before the edge, not cut by it
constexpr char kGameOverLine[] = "##################### GAME OVER #####################";
constexpr GameText kGameTexts[] = {
    {GothicFont, 9, 50, 130, "KORVATEN", kLowestRow},
    {GothicFont, 9, 90, 230, " DUSKA", kLowestRow},
    {SansSerifFont, 5, 100, 10, "Tralvenix presents", kLowestRow},
    {SmallFont, 10, 1, 440, "      CONTROLS:  mouse", kLowestRow},
    {GothicFont, 7, 0, 200, "THE PRIZE GAME !", kLowestRow},
    {TriplexFont, 2, 0, 220, kGameOverLine, kLowestRow},
    {DefaultFont, 0, 5, 12, "588", kBarBottom},
    {DefaultFont, 0, 62, 12, "428", kBarBottom},
    {DefaultFont, 0, 320, 12, "Lasers left: ", kBarBottom},
    {DefaultFont, 0, 420, 12, "30", kBarBottom},
    {DefaultFont, 0, 470, 12, "Targets left: ", kBarBottom},
    {DefaultFont, 0, 590, 12, "20", kBarBottom},
};

TEST(Text, GameTextsFit) {
    EnterGraphics();
    for (const GameText& c : kGameTexts) {
        const Box b = Draw(c.font, c.size, c.x, c.y, c.text);
        ASSERT_FALSE(b.Empty()) << c.text;
        EXPECT_GT(b.top, 0) << c.text;  // dots of i and j may stand above the capitals' line
        EXPECT_GT(b.left, 0) << c.text;
        EXPECT_LE(c.x + TextWidth(c.text), ScreenWidth) << c.text;
        EXPECT_LE(c.y + TextHeight(c.text), ScreenHeight) << c.text;
        EXPECT_LT(b.right, ScreenWidth - 1) << c.text;  // ends before the edge, not cut by it
        EXPECT_LE(b.bottom, c.bottom_limit) << c.text;
    }
}

// The game-over line is laid out from x = 0 with as many signs each side of
// its words, so it spans the screen with the words in its middle.
TEST(Text, GameOverWordsStandMidScreen) {
    const std::string line = kGameOverLine;
    const std::string signs = line.substr(0, line.find("GAME OVER"));
    EnterGraphics();
    const int signs_end = Draw(TriplexFont, 2, 0, 220, signs).right;
    Draw(TriplexFont, 2, 0, 220, signs + "GAME OVER");
    const Box words = LitBox(signs_end + 1);
    EXPECT_NEAR((words.left + words.right) / 2.0, ScreenWidth / 2.0, 3) << words.left << ".." << words.right;
}

}  // namespace
