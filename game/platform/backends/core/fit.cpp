// SPDX-License-Identifier: GPL-2.0-or-later
// fit.cpp - scale, letterbox and pointer mapping of the shown picture.
#include "platform/backends/core/fit.h"

#include <algorithm>

#include "platform/core/surface.h"

namespace plat::backends {
namespace {

// The largest 4:3 rectangle a window of win_w x win_h holds (both > 0).
Layout LargestFit(int win_w, int win_h) {
    Layout l;
    if (int64_t{win_w} * kHeight <= int64_t{win_h} * kWidth) {
        l.w = win_w;
        l.h = std::max(1, static_cast<int>(int64_t{win_w} * kHeight / kWidth));
    } else {
        l.h = win_h;
        l.w = std::max(1, static_cast<int>(int64_t{win_h} * kWidth / kHeight));
    }
    return l;
}

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// Rounds a / b up, for b > 0 and a of either sign.
int64_t CeilDiv64(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -(-a / b); }

// The surface index under window offset `pos` along one axis, clamped.
int AxisToSurface(int pos, int origin, int size, int surface) {
    if (size <= 0) return 0;
    int rel = std::clamp(pos - origin, 0, size - 1);
    return SourceOf(rel, size, surface);
}

// The middle of the window offsets showing surface index `s` along one axis.
// When the picture is smaller than the surface some indices are not shown at
// all; the offset nearest to where they would be is taken.
int AxisToWindow(int s, int origin, int size, int surface) {
    if (size <= 0) return origin;
    s = std::clamp(s, 0, surface - 1);
    // Offsets p with SourceOf(p) == s, that is 2 s size <= (2 p + 1) surface
    // < 2 (s + 1) size, run from first to last.
    int64_t first = CeilDiv64(int64_t{2} * s * size - surface, int64_t{2} * surface);
    int64_t last = CeilDiv64(int64_t{2} * (s + 1) * size - surface, int64_t{2} * surface) - 1;
    int64_t mid = last >= first ? (first + last) / 2 : std::min<int64_t>(first, size - 1);
    return origin + static_cast<int>(mid);
}

}  // namespace

Layout Fit(int win_w, int win_h, Scaling scaling) {
    if (win_w <= 0 || win_h <= 0) return Layout{};
    Layout largest = LargestFit(win_w, win_h);
    int factor = std::min(win_w / kWidth, win_h / kHeight);
    if (scaling == Scaling::Auto)
        scaling = factor >= 1 && 4 * kHeight * factor >= 3 * largest.h ? Scaling::Whole : Scaling::Sharp;
    Layout l = largest;
    if (scaling == Scaling::Sharp) {
        l.enlarge = std::max({1, CeilDiv(l.w, kWidth), CeilDiv(l.h, kHeight)});
    } else if (factor >= 1) {
        l.w = kWidth * factor;
        l.h = kHeight * factor;
    }
    l.x = (win_w - l.w) / 2;
    l.y = (win_h - l.h) / 2;
    return l;
}

int WindowFactor(int asked, int usable_w, int usable_h, int frame_w, int frame_h) {
    int fits = std::min((usable_w - frame_w) / kWidth, (usable_h - frame_h) / kHeight);
    return std::max(1, std::min(asked > 0 ? asked : kWindowFactor, fits));
}

Point WindowToSurface(const Layout& l, int wx, int wy) {
    return {AxisToSurface(wx, l.x, l.w, kWidth), AxisToSurface(wy, l.y, l.h, kHeight)};
}

Point SurfaceToWindow(const Layout& l, int sx, int sy) {
    return {AxisToWindow(sx, l.x, l.w, kWidth), AxisToWindow(sy, l.y, l.h, kHeight)};
}

}  // namespace plat::backends
