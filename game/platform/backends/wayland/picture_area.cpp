// SPDX-License-Identifier: GPL-2.0-or-later
// picture_area.cpp - the picture's area of a Wayland window in whole surface units.
#include "platform/backends/wayland/picture_area.h"

#include <algorithm>
#include <cmath>

namespace plat::wayland {

// Rounds the near edges down and the far edges up in surface units, then multiplies back by the
// scale, so both rectangles cover the same ground.
PictureArea AreaOf(const backends::Layout& placed, int unit_w, int unit_h, double scale) {
    PictureArea whole{0,
                      0,
                      static_cast<int>(std::lround(unit_w * scale)),
                      static_cast<int>(std::lround(unit_h * scale)),
                      0,
                      0,
                      unit_w,
                      unit_h};
    int s = static_cast<int>(scale);
    // A scale of 1.5 truncates to 1 and differs, so it takes the whole window; s < 1 also keeps
    // zero out of the divisions below.
    if (s < 1 || s != scale || placed.w <= 0 || placed.h <= 0) return whole;
    int x0 = std::clamp(placed.x / s, 0, unit_w);
    int y0 = std::clamp(placed.y / s, 0, unit_h);
    // Adding s - 1 rounds up: at scale 2, x 3 and w 5 give units 1 to 4, pixels 2 to 8. The lower
    // bound x0 keeps the width from going negative.
    int x1 = std::clamp((placed.x + placed.w + s - 1) / s, x0, unit_w);
    int y1 = std::clamp((placed.y + placed.h + s - 1) / s, y0, unit_h);
    return {x0 * s, y0 * s, (x1 - x0) * s, (y1 - y0) * s, x0, y0, x1 - x0, y1 - y0};
}

}  // namespace plat::wayland
