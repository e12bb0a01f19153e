// SPDX-License-Identifier: GPL-2.0-or-later
// graph_lines.cpp - straight lines (Bresenham, 1 or 3 pixels thick, copy or
// XOR, clipped) and rectangle outlines.
#include <algorithm>
#include <cstdint>

#include "platform/graphics/graph.h"
#include "platform/graphics/private/graph_internal.h"

using plat::gfx::g_graph;

namespace plat::gfx {
namespace {

void PlotMode(int64_t x, int64_t y, uint8_t c, int mode) {
    if (x < 0 || y < 0 || x >= plat::kWidth || y >= plat::kHeight) return;
    if (mode == XORPut)
        PlotXor(static_cast<int>(x), static_cast<int>(y), c);
    else
        plat::Screen().Put(static_cast<int>(x), static_cast<int>(y), c);
}

}  // namespace

// The line steps one pixel at a time along its major axis (x when |dx| >= |dy|)
// and takes the minor coordinate rounded to the nearest pixel, halves away
// from the start: the pixels of the classic Bresenham line, both ends
// included. Only the steps whose major coordinate lies on the screen are
// walked, so a line of any length costs at most one screen width.
void DrawLine(int x1, int y1, int x2, int y2, uint8_t c, int thickness, int mode) {
    const int64_t ddx = int64_t{x2} - x1, ddy = int64_t{y2} - y1;
    const uint64_t adx = static_cast<uint64_t>(ddx < 0 ? -ddx : ddx);
    const uint64_t ady = static_cast<uint64_t>(ddy < 0 ? -ddy : ddy);
    const bool x_major = adx >= ady;
    const int64_t m1 = x_major ? x1 : y1, q1 = x_major ? y1 : x1;
    const int64_t sm = (x_major ? ddx : ddy) < 0 ? -1 : 1;
    const int64_t sq = (x_major ? ddy : ddx) < 0 ? -1 : 1;
    const uint64_t n = x_major ? adx : ady;  // steps along the major axis
    const uint64_t dq = x_major ? ady : adx;
    const int64_t limit = x_major ? plat::kWidth : plat::kHeight;

    // Steps i in [lo, hi] put the major coordinate m1 + sm * i on the screen.
    const int64_t len = static_cast<int64_t>(n);
    int64_t lo = 0, hi = len;
    if (sm > 0) {
        lo = std::max<int64_t>(lo, -m1);
        hi = std::min<int64_t>(hi, limit - 1 - m1);
    } else {
        lo = std::max<int64_t>(lo, m1 - (limit - 1));
        hi = std::min<int64_t>(hi, m1);
    }
    if (lo > hi) return;

    // A thick line is three parallel lines side by side across the major axis.
    const int64_t spread = thickness == ThickWidth ? 1 : 0;
    uint64_t q = 0, r = 0;  // minor offset and remainder at step lo
    if (n > 0) {
        const uint64_t num = static_cast<uint64_t>(lo) * dq + n / 2;
        q = num / n;
        r = num % n;
    }
    for (int64_t i = lo; i <= hi; ++i) {
        const int64_t m = m1 + sm * i;
        const int64_t minor = q1 + sq * static_cast<int64_t>(q);
        for (int64_t k = -spread; k <= spread; ++k) {
            if (x_major)
                PlotMode(m, minor + k, c, mode);
            else
                PlotMode(minor + k, m, c, mode);
        }
        r += dq;
        if (n > 0 && r >= n) {
            r -= n;
            ++q;
        }
    }
}

}  // namespace plat::gfx

// The four sides in the current colour, thickness and write mode. Each pixel
// of the outline is written once, so that in XOR mode the corners, where two
// sides meet, change like every other pixel and a second drawing restores them.
void Rectangle(int x1, int y1, int x2, int y2) {
    plat::gfx::RequireGraphics();
    const int64_t left = std::min(x1, x2), right = std::max(x1, x2);
    const int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    const int64_t t = g_graph.line_thickness == ThickWidth ? 1 : 0;
    const uint8_t c = plat::gfx::ColorIndex(g_graph.color);
    const int64_t y_from = std::max<int64_t>(top - t, 0),
                  y_to = std::min<int64_t>(bottom + t, plat::kHeight - 1);
    for (int64_t y = y_from; y <= y_to; ++y) {
        // The row's pixels: a side's band [top - t, top + t] or [bottom - t,
        // bottom + t] spans left..right; rows top..bottom also hold the left
        // and right sides' columns.
        int64_t spans[3][2];
        int count = 0;
        const bool in_sides = y >= top && y <= bottom;
        if (in_sides) {
            spans[count][0] = left - t;
            spans[count++][1] = left + t;
        }
        if ((y >= top - t && y <= top + t) || (y >= bottom - t && y <= bottom + t)) {
            spans[count][0] = left;
            spans[count++][1] = right;
        }
        if (in_sides) {
            spans[count][0] = right - t;
            spans[count++][1] = right + t;
        }
        int64_t next = 0;  // lowest column not yet written in this row
        for (int s = 0; s < count; ++s) {
            const int64_t from = std::max(spans[s][0], next);
            const int64_t to = std::min<int64_t>(spans[s][1], plat::kWidth - 1);
            for (int64_t x = from; x <= to; ++x) {
                if (g_graph.write_mode == XORPut)
                    plat::gfx::PlotXor(static_cast<int>(x), static_cast<int>(y), c);
                else
                    plat::Screen().Put(static_cast<int>(x), static_cast<int>(y), c);
            }
            next = std::max(next, spans[s][1] + 1);
        }
    }
}
