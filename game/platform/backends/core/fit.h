// SPDX-License-Identifier: GPL-2.0-or-later
// fit.h - where the 640 x 480 picture sits in a window and how it is scaled
// there (whole factors, or sharp scaling to the largest 4:3 area), the exact
// mapping between window and surface pixels, and the whole factor a window
// opens at, the same for every host back end.
#pragma once

#include <cstdint>

#include "platform/core/backend.h"

namespace plat::backends {

// The picture's rectangle in window pixels; the rest of the window is black.
struct Layout {
    int x = 0, y = 0, w = 0, h = 0;
    // 0: each window pixel shows the surface pixel under its centre (nearest
    // neighbour, whole blocks at whole factors). Else sharp scaling: the
    // surface enlarged by this whole factor with nearest neighbour, then
    // scaled to w x h with linear filtering.
    int enlarge = 0;
    bool operator==(const Layout&) const = default;
};

// The picture in a window of win_w x win_h pixels, centred, with square
// pixels. Whole: 640 x 480 times the largest whole factor that fits, or the
// largest 4:3 fit when even one times does not. Sharp: the largest 4:3 fit,
// enlarged by the smallest whole factor at least as large. Auto: whole where
// its picture is at least three quarters as high as the largest 4:3 fit (on
// a screen wider than 4:3, three quarters of the screen's height), else
// sharp. Empty for an empty window.
Layout Fit(int win_w, int win_h, Scaling scaling = Scaling::Whole);

// The factor a window opens at when none is asked for.
constexpr int kWindowFactor = 2;

// The whole factor of a window on a desktop whose usable area is usable_w x
// usable_h, of which the window's frame takes frame_w x frame_h: `asked`
// (kWindowFactor when 0) where that fits, else the largest whole factor that
// fits, and 1 when not even that does.
int WindowFactor(int asked, int usable_w, int usable_h, int frame_w = 0, int frame_h = 0);

// The surface column (or row) under the centre of offset `pos` of a picture
// `size` pixels wide (or high), for a surface `surface` pixels wide (or
// high): the same rule for drawing and for pointing. At whole factors it is
// the block `pos` lies in.
inline int SourceOf(int pos, int size, int surface) {
    return static_cast<int>((int64_t{2} * pos + 1) * surface / (int64_t{2} * size));
}

struct Point {
    int x, y;
};

// The surface pixel that window pixel (wx, wy) shows, clamped to the surface
// when the pixel lies in the letterbox or outside the window.
Point WindowToSurface(const Layout& l, int wx, int wy);

// The window pixel at the centre of those that show surface pixel (sx, sy).
Point SurfaceToWindow(const Layout& l, int sx, int sy);

}  // namespace plat::backends
