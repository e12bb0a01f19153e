// SPDX-License-Identifier: GPL-2.0-or-later
// graph_fill.cpp - fill patterns, filled bars and the span flood fill.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/graphics/graph.h"
#include "platform/graphics/private/graph_internal.h"

namespace plat::gfx {
namespace {

// Pattern 6's rows, top to bottom; the most significant bit is column 0.
constexpr uint8_t kHatch[8] = {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B};

uint8_t PatternColor(int pattern, int color, int x, int y) {
    return FillBit(pattern, x, y) ? ColorIndex(color) : uint8_t{0};
}

// Paints columns x0..x1 of row y (all on the screen) in the fill style.
void PaintSpan(int y, int x0, int x1) {
    plat::Surface& s = plat::Screen();
    uint8_t* row = s.pixels[y];
    if (g_graph.fill_pattern == LtBkSlashFill) {
        for (int x = x0; x <= x1; ++x) row[x] = PatternColor(g_graph.fill_pattern, g_graph.fill_color, x, y);
    } else {
        std::memset(row + x0, PatternColor(g_graph.fill_pattern, g_graph.fill_color, x0, y),
                    static_cast<size_t>(x1 - x0 + 1));
    }
    s.MarkRow(y, x0, x1);
}

// Which pixels the current flood fill has taken, as a stamp per pixel: a pixel
// is taken when it holds the fill's stamp, so a new fill needs no clearing
// until the stamps wrap around.
struct Visited {
    uint8_t stamp[plat::kHeight][plat::kWidth] = {};
    uint8_t current = 0;
    void Begin() {
        if (++current == 0) {
            std::memset(stamp, 0, sizeof stamp);
            current = 1;
        }
    }
};

struct Span {
    int16_t y, x0, x1;
};

}  // namespace

bool FillBit(int pattern, int x, int y) {
    switch (pattern) {
    case EmptyFill: return false;
    case LtBkSlashFill: return (kHatch[y & 7] >> (7 - (x & 7))) & 1;
    default: return true;
    }
}

}  // namespace plat::gfx

void Bar(int x1, int y1, int x2, int y2) {
    plat::gfx::RequireGraphics();
    const int64_t left = std::max<int64_t>(std::min(x1, x2), 0);
    const int64_t right = std::min<int64_t>(std::max(x1, x2), plat::kWidth - 1);
    const int64_t top = std::max<int64_t>(std::min(y1, y2), 0);
    const int64_t bottom = std::min<int64_t>(std::max(y1, y2), plat::kHeight - 1);
    if (left > right || top > bottom) return;
    for (int64_t y = top; y <= bottom; ++y)
        plat::gfx::PaintSpan(static_cast<int>(y), static_cast<int>(left), static_cast<int>(right));
}

// Span fill: every span (a row's maximal run of fillable pixels) is taken,
// painted and pushed once; popping it looks for fillable runs in the rows
// above and below. A pixel is fillable while it is not of the border colour
// and not yet taken, which a map of taken pixels decides (the painted colour
// cannot: a pattern paints colour 0 and may paint the border colour). So the
// fill ends after at most one span per pixel run, and the stack never holds
// more spans than the screen can (320 per row).
void FloodFill(int x, int y, int border) {
    plat::gfx::RequireGraphics();
    if (static_cast<unsigned>(x) >= plat::kWidth || static_cast<unsigned>(y) >= plat::kHeight) return;
    const uint8_t b = plat::gfx::ColorIndex(border);
    plat::Surface& s = plat::Screen();
    if (s.pixels[y][x] == b) return;

    static plat::gfx::Visited visited;
    static std::vector<plat::gfx::Span> stack;
    visited.Begin();
    const uint8_t mark = visited.current;
    auto fillable = [&](int px, int py) { return s.pixels[py][px] != b && visited.stamp[py][px] != mark; };
    // Takes the whole run through (px, py), paints it and pushes it; returns its right end.
    auto take = [&](int px, int py) {
        int x0 = px, x1 = px;
        while (x0 > 0 && fillable(x0 - 1, py)) --x0;
        while (x1 < plat::kWidth - 1 && fillable(x1 + 1, py)) ++x1;
        std::memset(&visited.stamp[py][x0], mark, static_cast<size_t>(x1 - x0 + 1));
        plat::gfx::PaintSpan(py, x0, x1);
        stack.push_back({static_cast<int16_t>(py), static_cast<int16_t>(x0), static_cast<int16_t>(x1)});
        return x1;
    };

    stack.clear();
    take(x, y);
    while (!stack.empty()) {
        const plat::gfx::Span span = stack.back();
        stack.pop_back();
        for (int ny : {span.y - 1, span.y + 1}) {
            if (ny < 0 || ny >= plat::kHeight) continue;
            for (int px = span.x0; px <= span.x1; ++px)
                if (fillable(px, ny)) px = take(px, ny);
        }
    }
}
