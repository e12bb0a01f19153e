// SPDX-License-Identifier: GPL-2.0-or-later
// fit.cpp - scale, letterbox and pointer mapping of the shown picture.
#include "platform/backends/core/fit.h"

#include <algorithm>

#include "platform/core/surface.h"

namespace plat::backends {

Layout Fit(int win_w, int win_h) {
    Layout l;
    if (win_w <= 0 || win_h <= 0) return l;
    int factor = std::min(win_w / kWidth, win_h / kHeight);
    if (factor >= 1) {
        l.w = kWidth * factor;
        l.h = kHeight * factor;
    } else if (int64_t{win_w} * kHeight <= int64_t{win_h} * kWidth) {
        l.w = win_w;
        l.h = std::max(1, win_w * kHeight / kWidth);
    } else {
        l.h = win_h;
        l.w = std::max(1, win_h * kWidth / kHeight);
    }
    l.x = (win_w - l.w) / 2;
    l.y = (win_h - l.h) / 2;
    return l;
}

int WindowFactor(int asked, int usable_w, int usable_h, int frame_w, int frame_h) {
    int fits = std::min((usable_w - frame_w) / kWidth, (usable_h - frame_h) / kHeight);
    return std::max(1, std::min(asked > 0 ? asked : kWindowFactor, fits));
}

// The surface index under window offset `pos` along one axis, clamped.
static int AxisToSurface(int pos, int origin, int size, int surface) {
    if (size <= 0) return 0;
    int rel = std::clamp(pos - origin, 0, size - 1);
    return SourceOf(rel, size, surface);
}

// The middle of the window offsets showing surface index `s` along one axis.
// When the picture is smaller than the surface some indices are not shown at
// all; the offset nearest to where they would be is taken.
static int AxisToWindow(int s, int origin, int size, int surface) {
    if (size <= 0) return origin;
    s = std::clamp(s, 0, surface - 1);
    // Offsets p with SourceOf(p) == s run from ceil(s * size / surface)
    // to ceil((s + 1) * size / surface) - 1.
    int64_t first = (int64_t{s} * size + surface - 1) / surface;
    int64_t last = (int64_t{s + 1} * size + surface - 1) / surface - 1;
    int64_t mid = last >= first ? (first + last) / 2 : std::min<int64_t>(first, size - 1);
    return origin + static_cast<int>(mid);
}

Point WindowToSurface(const Layout& l, int wx, int wy) {
    return {AxisToSurface(wx, l.x, l.w, kWidth), AxisToSurface(wy, l.y, l.h, kHeight)};
}

Point SurfaceToWindow(const Layout& l, int sx, int sy) {
    return {AxisToWindow(sx, l.x, l.w, kWidth), AxisToWindow(sy, l.y, l.h, kHeight)};
}

}  // namespace plat::backends
