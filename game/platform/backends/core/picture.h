// SPDX-License-Identifier: GPL-2.0-or-later
// picture.h - the picture a host back end keeps: the last frame presented,
// as 0xAARRGGBB pixels, for repaints, exposes and screenshots; where it sits
// in the window (fit.h) and its drawing there (scaler.h). Plain pixels and
// sizes only, so that any host draws it into buffers of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/backends/core/fit.h"
#include "platform/backends/core/scaler.h"
#include "platform/core/backend.h"
#include "platform/core/surface.h"

namespace plat::backends {

class KeptPicture {
public:
    // Black, and placed nowhere until the first Fit; fitted by `scaling`.
    explicit KeptPicture(Scaling scaling);

    // Keeps `frame` in place of the picture before it.
    void Keep(const Frame& frame);
    // Makes the kept picture black.
    void Clear();
    // The kept picture: 640 x 480 pixels 0xAARRGGBB, rows one after the other.
    const uint32_t* Argb() const { return argb_.data(); }
    // The kept picture as the bytes R, G, B, A of each pixel (a canvas's
    // image data), into `out`'s 640 x 480 pixels.
    void ToRgba(uint32_t* out) const;

    // Places the picture in a window of win_w x win_h pixels (Fit of fit.h
    // with the scaling it was made with); true when that moved or resized it.
    bool Fit(int win_w, int win_h);
    // Places it nowhere, as when no window is open.
    void Unfit() { placed_ = Layout{}; }
    // Where the picture sits in the window; empty before the first Fit.
    const Layout& Placed() const { return placed_; }
    // The surface pixel that window pixel (wx, wy) shows (fit.h).
    Point ToSurface(int wx, int wy) const { return WindowToSurface(placed_, wx, wy); }
    // The window pixel at the centre of surface pixel (sx, sy) (fit.h).
    Point ToWindow(int sx, int sy) const { return SurfaceToWindow(placed_, sx, sy); }

    // Draws the kept picture as placed: its Placed().w x Placed().h pixels
    // into `dst`, the picture's top-left pixel, whose rows lie `pitch`
    // pixels apart.
    void Draw(uint32_t* dst, ptrdiff_t pitch);
    // The kept picture drawn as placed into a buffer of its own, for a host
    // that copies it on: Placed().w x Placed().h pixels, rows one after the
    // other, good until the next call.
    const uint32_t* Scaled();

private:
    const Scaling scaling_;
    std::vector<uint32_t> argb_;
    Layout placed_;
    Scaler scaler_;
    std::vector<uint32_t> scaled_;
};

}  // namespace plat::backends
