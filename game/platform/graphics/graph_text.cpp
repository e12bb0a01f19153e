// SPDX-License-Identifier: GPL-2.0-or-later
// graph_text.cpp - text on the graphics surface: the text style, OutTextXY
// in the 8 x 8 bitmap font or the four stroked fonts, and text extents.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/graphics/fonts/fonts.h"
#include "platform/graphics/graph.h"
#include "platform/graphics/private/graph_internal.h"

using plat::gfx::g_graph;

namespace {

constexpr int kMaxSize = 10;

// Pixel sizes of each stroked font at size factor 1 (text size 4): capital
// height and descender depth, and how much narrower than the Hershey glyph
// the font is drawn (width_num / width_den of its height scale).
struct StrokeMetrics {
    int cap;
    int descender;
    int width_num, width_den;
};
// Indexed by font number. Gothic is drawn at four fifths of its width: the
// Hershey blackletter is broad, and at this width the title screen's words
// ("KORVATEN" in Gothic at size 9) fit on the screen as the game lays them out.
// Triplex is drawn at 19/25 of its width: its one text, the game-over line of
// 53 characters at size 2 from x = 0, then spans the 640-pixel screen with its
// words in the middle and every sign in view.
constexpr StrokeMetrics kStrokeMetrics[5] = {
    {0, 0, 1, 1}, {24, 7, 19, 25}, {7, 2, 1, 1}, {25, 7, 1, 1}, {25, 7, 4, 5},
};

// The size factors of text sizes 1 to 10 for the stroked fonts, as fractions.
struct Ratio {
    int num, den;
};
constexpr Ratio kSizeFactor[kMaxSize + 1] = {
    {1, 1}, {3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3}, {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1},
};

// Size 0 is the usual size of a font: 1 for the bitmap font, 4 (factor 1) for
// the stroked ones. Sizes past the table draw as its largest.
int EffectiveSize(int font, int size) {
    if (size <= 0) return font == DefaultFont ? 1 : 4;
    return std::min(size, kMaxSize);
}

// Rounds n / d to the nearest integer, halves upwards, for d > 0 and any n.
int64_t RoundDiv(int64_t n, int64_t d) {
    const int64_t q = (2 * n + d) / (2 * d), r = (2 * n + d) % (2 * d);
    return r < 0 ? q - 1 : q;
}

// The glyph of a character; characters a font lacks draw as its blank.
const plat::fonts::StrokeGlyph& GlyphOf(const plat::fonts::StrokeFont& f, unsigned char c) {
    if (c < plat::fonts::kFirstChar || c > plat::fonts::kLastChar) c = ' ';
    return f.glyphs[c - plat::fonts::kFirstChar];
}

// How a stroked font in a given size maps Hershey units onto pixels. At
// factor 1 a unit above the baseline is cap / (baseline - cap_top) pixels and
// one below it descender / (descender_bottom - baseline) pixels, so that both
// heights come out as the metrics say whatever the Hershey face's proportions.
// Horizontally a unit is the capital's unit times the font's width ratio.
// All in exact fractions, so no rounding error builds up along a line.
struct StrokeMap {
    const plat::fonts::StrokeFont* font;
    int64_t cap_units, desc_units;
    int64_t x_num, x_den;             // pixels per unit across
    int64_t cap_px_num;               // pixels from top to baseline, times y_den
    int64_t up_num, down_num, y_den;  // pixels per unit above and below the baseline

    StrokeMap(int font_number, int size) : font(plat::fonts::Stroked(font_number)) {
        const StrokeMetrics& m = kStrokeMetrics[font_number];
        const Ratio k = kSizeFactor[size];
        cap_units = font->baseline - font->cap_top;
        desc_units = font->descender_bottom - font->baseline;
        x_num = int64_t{m.cap} * m.width_num * k.num;
        x_den = cap_units * m.width_den * k.den;
        y_den = cap_units * desc_units * k.den;
        up_num = int64_t{m.cap} * desc_units * k.num;
        down_num = int64_t{m.descender} * cap_units * k.num;
        cap_px_num = up_num * cap_units;
    }
    // Pixel column of `units` to the right of the text's left edge.
    int64_t X(int64_t units) const { return RoundDiv(units * x_num, x_den); }
    // Pixel row of Hershey y below the text's top (the capitals' top line).
    int64_t Y(int gy) const {
        if (gy <= font->baseline) return RoundDiv((gy - font->cap_top) * up_num, y_den);
        return RoundDiv(cap_px_num + (gy - font->baseline) * down_num, y_den);
    }
    // Pixel height from the capitals' top to the descenders' bottom.
    int64_t Height() const { return RoundDiv(cap_px_num + desc_units * down_num, y_den); }
    // Largest distance, in pixels, that a glyph's points can lie from its
    // cell's left edge or from the text's top: Hershey coordinates are bytes.
    int64_t Reach() const { return std::max(X(256), RoundDiv(256 * std::max(up_num, down_num), y_den)); }
};

// Sum of the glyph advances of `text`, in Hershey units.
int64_t StrokeUnits(const plat::fonts::StrokeFont& f, const std::string& text) {
    int64_t units = 0;
    for (unsigned char c : text) {
        const plat::fonts::StrokeGlyph& g = GlyphOf(f, c);
        units += g.right - g.left;
    }
    return units;
}

void DrawStroked(int64_t x, int64_t y, const std::string& text, int font, int size, uint8_t color) {
    const StrokeMap map(font, size);
    const int64_t reach = map.Reach();
    if (y + reach < 0 || y - reach >= ScreenHeight) return;
    int64_t pen = 0;  // Hershey units from the text's left edge to the cell's
    for (unsigned char c : text) {
        const plat::fonts::StrokeGlyph& g = GlyphOf(*map.font, c);
        const int64_t cell_x = x + map.X(pen);
        if (cell_x - reach >= ScreenWidth) break;  // this and every later glyph lie past the right edge
        const int64_t cell_units = pen;
        pen += g.right - g.left;
        if (cell_x + reach < 0) continue;
        // Within the reach every coordinate is well inside int's range.
        const int8_t* p = map.font->points + g.first;
        bool down = false;  // the previous point begins or continues a stroke
        int px = 0, py = 0;
        for (int i = 0; i < g.count; ++i, p += 2) {
            if (p[0] == plat::fonts::kPenUp) {
                down = false;
                continue;
            }
            const int nx = static_cast<int>(x + map.X(cell_units + (p[0] - g.left)));
            const int ny = static_cast<int>(y + map.Y(p[1]));
            // A stroke of one point still marks its pixel.
            const bool lone = !down && (i + 1 == g.count || p[2] == plat::fonts::kPenUp);
            if (down || lone)
                plat::gfx::DrawLine(down ? px : nx, down ? py : ny, nx, ny, color, NormWidth, CopyPut);
            px = nx;
            py = ny;
            down = true;
        }
    }
}

void DrawBitmap(int64_t x, int64_t y, const std::string& text, int size, uint8_t color) {
    const int64_t cell = int64_t{8} * size;
    if (y + cell <= 0 || y >= ScreenHeight) return;
    int64_t cell_x = x;
    for (unsigned char c : text) {
        if (cell_x >= ScreenWidth) break;
        if (cell_x + cell > 0) {
            const plat::fonts::BitmapGlyph& rows = plat::fonts::Bitmap(c);
            for (int r = 0; r < 8; ++r) {
                if (rows[r] == 0) continue;
                // Only rows and columns on the screen are visited.
                const int y0 = static_cast<int>(std::max<int64_t>(y + r * size, 0));
                const int y1 = static_cast<int>(std::min<int64_t>(y + (r + 1) * size, ScreenHeight));
                for (int col = 0; col < 8; ++col) {
                    if (!(rows[r] & (0x80 >> col))) continue;
                    const int x0 = static_cast<int>(std::max<int64_t>(cell_x + col * size, 0));
                    const int x1 =
                        static_cast<int>(std::min<int64_t>(cell_x + (col + 1) * size, ScreenWidth));
                    for (int py = y0; py < y1; ++py)
                        for (int px = x0; px < x1; ++px) plat::gfx::Plot(px, py, color);
                }
            }
        }
        cell_x += cell;
    }
}

int Saturate(int64_t v) { return static_cast<int>(std::min<int64_t>(v, std::numeric_limits<int>::max())); }

}  // namespace

void SetTextStyle(int font, int /*direction: only horizontal text is drawn*/, int size) {
    plat::gfx::RequireGraphics();
    if (font != DefaultFont && plat::fonts::Stroked(font) == nullptr) {
        g_graph.result = grInvalidFontNum;
        return;
    }
    g_graph.text_font = font;
    g_graph.text_size = EffectiveSize(font, size);
}

void OutTextXY(int x, int y, const std::string& text) {
    plat::gfx::RequireGraphics();
    const uint8_t color = plat::gfx::ColorIndex(g_graph.color);
    if (g_graph.text_font == DefaultFont)
        DrawBitmap(x, y, text, g_graph.text_size, color);
    else
        DrawStroked(x, y, text, g_graph.text_font, g_graph.text_size, color);
}

int TextWidth(const std::string& text) {
    plat::gfx::RequireGraphics();
    if (g_graph.text_font == DefaultFont)
        return Saturate(int64_t{8} * g_graph.text_size * static_cast<int64_t>(text.size()));
    const StrokeMap map(g_graph.text_font, g_graph.text_size);
    return Saturate(map.X(StrokeUnits(*map.font, text)));
}

int TextHeight(const std::string& /*text: every line of a font is as high*/) {
    plat::gfx::RequireGraphics();
    if (g_graph.text_font == DefaultFont) return 8 * g_graph.text_size;
    return static_cast<int>(StrokeMap(g_graph.text_font, g_graph.text_size).Height());
}
