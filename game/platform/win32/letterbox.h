// letterbox.h - where the 640 x 480 picture sits in a window's client area:
// the largest 4:3 box that fits, centred, with black bars on the rest; and the
// exact mapping of pointer positions through it, both ways.
#pragma once

#include <algorithm>
#include <cstdint>

#include "surface.h"

namespace plat::win32 {

struct Letterbox {
    int x = 0, y = 0;  // top-left corner of the picture in the client area
    int w = 0, h = 0;  // its size in client pixels
};

// The largest 4:3 box centred in a client area of cw x ch pixels.
inline Letterbox FitLetterbox(int cw, int ch) {
    if (cw <= 0 || ch <= 0) return {};
    int64_t w = cw, h = int64_t{cw} * kHeight / kWidth;
    if (h > ch) {
        h = ch;
        w = int64_t{ch} * kWidth / kHeight;
    }
    return {static_cast<int>((cw - w) / 2), static_cast<int>((ch - h) / 2), static_cast<int>(w),
            static_cast<int>(h)};
}

// Division rounding towards minus infinity (client points left of the box).
inline int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The surface pixel shown at client point (px, py), clamped to the surface:
// the bars map to the nearest edge pixel.
inline void ClientToSurface(const Letterbox& b, int px, int py, int& x, int& y) {
    if (b.w <= 0 || b.h <= 0) {
        x = y = 0;
        return;
    }
    x = static_cast<int>(std::clamp<int64_t>(FloorDiv(int64_t{px - b.x} * kWidth, b.w), 0, kWidth - 1));
    y = static_cast<int>(std::clamp<int64_t>(FloorDiv(int64_t{py - b.y} * kHeight, b.h), 0, kHeight - 1));
}

// The first client point that shows surface pixel (x, y), so that mapping it
// back with ClientToSurface gives (x, y) again whenever the picture is at
// least 640 x 480 client pixels.
inline void SurfaceToClient(const Letterbox& b, int x, int y, int& px, int& py) {
    px = b.x + static_cast<int>((int64_t{x} * b.w + kWidth - 1) / kWidth);
    py = b.y + static_cast<int>((int64_t{y} * b.h + kHeight - 1) / kHeight);
}

}  // namespace plat::win32
