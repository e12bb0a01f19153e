// SPDX-License-Identifier: GPL-2.0-or-later
// surface.cpp - the one 16-colour surface, its change tracking and its
// conversion to the 32-bit pixels that displays take.
#include "platform/core/surface.h"

#include <cstddef>
#include <cstring>

namespace plat {

const std::array<uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

Surface& Screen() {
    static Surface s;
    return s;
}

// Pass the same `shown` on each call: spans are emptied here, so a second frame would miss changes
// already folded into the first.
bool TakeChanges(Surface& s, Frame& shown) {
    bool changed = false;
    if (s.background != shown.background) {
        shown.background = s.background;
        changed = true;
    }
    for (int y = 0; y < kHeight; ++y) {
        int lo = s.dirty_lo[y], hi = s.dirty_hi[y];
        if (lo > hi) continue;
        size_t n = static_cast<size_t>(hi - lo + 1);
        // Drawing over pixels with the colours they already had marks a span but counts as no
        // change.
        if (std::memcmp(&shown.pixels[y][lo], &s.pixels[y][lo], n) != 0) {
            std::memcpy(&shown.pixels[y][lo], &s.pixels[y][lo], n);
            changed = true;
        }
        // 640 and -1 make an empty span, which the lo > hi test skips until the row is written
        // again.
        s.dirty_lo[y] = kWidth;
        s.dirty_hi[y] = -1;
    }
    return changed;
}

void FrameToArgb(const Frame& f, uint32_t* out, int pitch) {
    uint32_t lut[16];
    for (int i = 0; i < 16; ++i) lut[i] = 0xFF000000u | kPalette[static_cast<size_t>(i)];
    // Index 0 takes the background's colour: background 1 gives 0xFF0000AA, with no pixel
    // rewritten.
    lut[0] = 0xFF000000u | kPalette[f.background & 15];
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* src = f.pixels[y];
        // The signed offset lets a negative pitch fill rows upwards from `out`.
        uint32_t* dst = out + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < kWidth; ++x) dst[x] = lut[src[x] & 15];
    }
}

}  // namespace plat
