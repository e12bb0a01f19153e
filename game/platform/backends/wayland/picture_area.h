// SPDX-License-Identifier: GPL-2.0-or-later
// picture_area.h - the part of the Wayland window that the picture's own
// surface covers: the placed picture rounded out to whole surface units, so
// that the letterbox round it is the window's black background, which takes
// no memory.
#pragma once

#include "platform/backends/core/fit.h"

namespace plat::wayland {

// A rectangle of the window in its buffer pixels, and the same in surface units.
struct PictureArea {
    int x = 0, y = 0, w = 0, h = 0;
    int ux = 0, uy = 0, uw = 0, uh = 0;
    bool operator==(const PictureArea&) const = default;
};

// The area that holds the picture placed at `placed` (in buffer pixels) in a
// window of unit_w x unit_h surface units drawn at `scale` buffer pixels a
// unit: at a whole scale, the smallest rectangle of whole units round it, so
// that its edges fall on the output's pixels; at a fractional scale, where
// units and pixels do not meet, or for a picture placed nowhere, the whole
// window.
PictureArea AreaOf(const backends::Layout& placed, int unit_w, int unit_h, double scale);

}  // namespace plat::wayland
