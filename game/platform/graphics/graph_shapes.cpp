// SPDX-License-Identifier: GPL-2.0-or-later
// graph_shapes.cpp - circles, ellipses and filled discs (midpoint algorithm,
// square pixels, always the full turn).
#include <algorithm>
#include <cstdint>

#include "platform/graphics/graph.h"
#include "platform/graphics/private/graph_internal.h"

using plat::gfx::g_graph;

namespace {

// Radii are the layer's 16-bit unsigned words, as in the original; this also
// bounds the outline walk to some 130 000 steps however large the caller's value.
int64_t Radius(int r) { return static_cast<uint16_t>(static_cast<unsigned>(r) & 0xFFFF); }

// Walks the quarter of the ellipse outline with x >= 0 and y >= 0, from
// (0, ry) to (rx, 0), calling visit(x, y) for each pixel. The midpoint test
// keeps F(x, y) = ry^2 x^2 + rx^2 y^2 - rx^2 ry^2 up to date by differences
// only, so no product grows past 2^51 even for the largest radii.
template <typename Visit>
void WalkQuadrant(int64_t rx, int64_t ry, Visit visit) {
    if (rx == 0 || ry == 0) {  // a flat ellipse is a straight run
        for (int64_t x = 0; x <= rx; ++x) visit(x, int64_t{0});
        for (int64_t y = 1; y <= ry; ++y) visit(int64_t{0}, y);
        return;
    }
    const int64_t rx2 = rx * rx, ry2 = ry * ry;
    int64_t x = 0, y = ry, f = 0;
    // Upper part, where the outline is flatter than 45 degrees: x steps every
    // time; y steps when the midpoint (x + 1, y - 1/2) lies outside.
    while (ry2 * x <= rx2 * y) {
        visit(x, y);
        const int64_t fx = f + ry2 * (2 * x + 1);
        ++x;
        if (4 * fx - 4 * rx2 * y + rx2 < 0) {
            f = fx;
        } else {
            f = fx - rx2 * (2 * y - 1);
            --y;
        }
    }
    // Lower part: y steps every time; x steps when the midpoint (x + 1/2, y - 1)
    // lies inside.
    int64_t x_on_axis = x;
    while (y >= 0) {
        visit(x, y);
        x_on_axis = x;
        const int64_t fy = f - rx2 * (2 * y - 1);
        --y;
        if (4 * fy + 4 * ry2 * x + ry2 > 0) {
            f = fy;
        } else {
            f = fy + ry2 * (2 * x + 1);
            ++x;
        }
    }
    // A very flat ellipse leaves the lower part before x reaches rx; the
    // outline then runs on along the axis row to (rx, 0).
    for (int64_t xx = x_on_axis + 1; xx <= rx; ++xx) visit(xx, int64_t{0});
}

void Plot64(int64_t x, int64_t y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < plat::kWidth && y < plat::kHeight)
        plat::Screen().Put(static_cast<int>(x), static_cast<int>(y), c);
}

void Outline(int64_t cx, int64_t cy, int64_t rx, int64_t ry, uint8_t c) {
    WalkQuadrant(rx, ry, [&](int64_t x, int64_t y) {
        Plot64(cx + x, cy + y, c);
        Plot64(cx - x, cy + y, c);
        Plot64(cx + x, cy - y, c);
        Plot64(cx - x, cy - y, c);
    });
}

}  // namespace

void Circle(int x, int y, int radius) {
    plat::gfx::RequireGraphics();
    const int64_t r = Radius(radius);
    Outline(x, y, r, r, plat::gfx::ColorIndex(g_graph.color));
}

// Only the full turn is drawn: the angles are taken as 0 to 360.
void Ellipse(int x, int y, int /*start_angle*/, int /*end_angle*/, int rx, int ry) {
    plat::gfx::RequireGraphics();
    Outline(x, y, Radius(rx), Radius(ry), plat::gfx::ColorIndex(g_graph.color));
}

// The whole disc, whatever the angles: each screen row inside the outline is
// filled in the fill style out to the outline's widest pixel on that row, then
// the outline is drawn over it in the current colour.
void PieSlice(int x, int y, int /*start_angle*/, int /*end_angle*/, int radius) {
    plat::gfx::RequireGraphics();
    const int64_t r = Radius(radius), cx = x, cy = y;
    int64_t reach[plat::kHeight];  // half-width of the disc on each screen row, -1 outside
    std::fill(reach, reach + plat::kHeight, int64_t{-1});
    WalkQuadrant(r, r, [&](int64_t px, int64_t py) {
        for (int64_t row : {cy - py, cy + py})
            if (row >= 0 && row < plat::kHeight) reach[row] = std::max(reach[row], px);
    });
    plat::Surface& s = plat::Screen();
    for (int row = 0; row < plat::kHeight; ++row) {
        if (reach[row] < 0) continue;
        const int64_t from = std::max<int64_t>(cx - reach[row], 0);
        const int64_t to = std::min<int64_t>(cx + reach[row], plat::kWidth - 1);
        for (int64_t px = from; px <= to; ++px) {
            const int col = static_cast<int>(px);
            s.Put(col, row,
                  plat::gfx::FillBit(g_graph.fill_pattern, col, row)
                      ? static_cast<uint8_t>(g_graph.fill_color)
                      : uint8_t{0});
        }
    }
    Outline(cx, cy, r, r, plat::gfx::ColorIndex(g_graph.color));
}
