// SPDX-License-Identifier: GPL-2.0-or-later
// surface.h - the 16-colour frame that the graphics layer draws into and that
// back ends show. It keeps per-row dirty spans so the platform can tell cheaply
// whether the picture really changed since it was last shown.
#pragma once

#include <array>
#include <cstdint>

namespace plat {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The 16 colours of the EGA/VGA default palette, 0xRRGGBB.
extern const std::array<uint32_t, 16> kPalette;

struct Surface {
    uint8_t pixels[kHeight][kWidth] = {};  // colour indices 0-15
    uint8_t background = 0;                // palette colour that index 0 shows as
    bool visible = false;                  // in graphics mode
    // Columns [dirty_lo, dirty_hi] of each row may differ from what was last shown.
    int16_t dirty_lo[kHeight];
    int16_t dirty_hi[kHeight];

    Surface() { ClearDirty(); }
    void ClearDirty() {
        for (int y = 0; y < kHeight; ++y) {
            dirty_lo[y] = kWidth;
            dirty_hi[y] = -1;
        }
    }
    // Writes one pixel that is known to lie on the surface.
    void Put(int x, int y, uint8_t c) {
        pixels[y][x] = c;
        if (x < dirty_lo[y]) dirty_lo[y] = static_cast<int16_t>(x);
        if (x > dirty_hi[y]) dirty_hi[y] = static_cast<int16_t>(x);
    }
    // Marks columns x0..x1 of row y as written (both on the surface, x0 <= x1).
    void MarkRow(int y, int x0, int x1) {
        if (x0 < dirty_lo[y]) dirty_lo[y] = static_cast<int16_t>(x0);
        if (x1 > dirty_hi[y]) dirty_hi[y] = static_cast<int16_t>(x1);
    }
};

// The one surface of the program.
Surface& Screen();

// A frame as a back end shows it: what the surface held when the platform
// last found it changed.
struct Frame {
    uint8_t pixels[kHeight][kWidth] = {};
    uint8_t background = 0;
};

// Folds the surface's dirty spans into `shown`; true when any pixel or the
// background colour differs from what `shown` held.
bool TakeChanges(Surface& s, Frame& shown);

// Converts a frame to 32-bit 0xAARRGGBB pixels, `pitch` pixels per row.
void FrameToArgb(const Frame& f, uint32_t* out, int pitch);

}  // namespace plat
