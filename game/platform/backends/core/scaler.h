// SPDX-License-Identifier: GPL-2.0-or-later
// scaler.h - draws the 640 x 480 picture at the size its layout gives: whole
// blocks by nearest neighbour, or sharp scaling (each surface pixel a flat
// block of the enlargement, and only the one window pixel on the seam
// between two blocks blended, by linear filtering). The same picture on
// every host back end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/backends/core/fit.h"

namespace plat::backends {

class Scaler {
public:
    // Draws `argb` (640 x 480 pixels 0xAARRGGBB, rows one after the other)
    // as layout `l` shows it: its l.w x l.h pixels into `dst`, whose rows lie
    // `pitch` pixels apart; dst is the picture's top-left pixel.
    void Draw(const Layout& l, const uint32_t* argb, uint32_t* dst, ptrdiff_t pitch);

private:
    // One output offset along an axis: the surface index it shows and, on a
    // seam, the share (out of 256) of the next index blended in.
    struct Tap {
        int src = 0;
        int share = 0;
        bool operator==(const Tap&) const = default;
    };
    static void Taps(std::vector<Tap>& taps, int size, int surface, int enlarge);
    // Row `row` of the surface scaled across, kept in one of two buffers.
    const uint32_t* Across(const uint32_t* argb, int row);
    void ScaleRow(const uint32_t* src, uint32_t* out) const;

    Layout layout_;  // the one the tables are for
    std::vector<Tap> columns_, rows_;
    bool columns_mix_ = false;  // some column blends two surface columns
    std::vector<uint32_t> across_[2];
    int across_row_[2] = {-1, -1};
};

}  // namespace plat::backends
