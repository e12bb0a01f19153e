// SPDX-License-Identifier: GPL-2.0-or-later
// scaler.cpp - the per-axis sampling tables and the row-by-row drawing of
// the scaled picture.
#include "platform/backends/core/scaler.h"

#include <algorithm>
#include <cstring>

#include "platform/core/surface.h"

namespace plat::backends {
namespace {

// a and b mixed per channel, b taking `share` / 256; exactly a when a == b.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t share) {
    if (a == b) return a;  // most seams lie inside areas of one colour
    uint32_t keep = 256 - share;
    uint32_t rb = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * share + 0x800080u) >> 8;
    uint32_t g = ((a & 0xFF00u) * keep + (b & 0xFF00u) * share + 0x8000u) >> 8;
    return 0xFF000000u | (rb & 0xFF00FFu) | (g & 0xFF00u);
}

}  // namespace

// Without enlargement each offset shows SourceOf's index. With it, the centre
// of offset p lies at u = (p + 1/2) * enlarge * surface / size in the
// enlarged picture, whose pixel i has its centre at i + 1/2 and shows surface
// index i / enlarge; the linear filter takes pixels floor(u - 1/2) and the
// one after it, the second by the fraction of u - 1/2. Both lie in the same
// block but where u - 1/2 falls within one pixel before a block's end.
void Scaler::Taps(std::vector<Tap>& taps, int size, int surface, int enlarge) {
    taps.resize(static_cast<size_t>(size));
    for (int p = 0; p < size; ++p) {
        Tap& t = taps[static_cast<size_t>(p)];
        if (enlarge == 0) {
            t = {SourceOf(p, size, surface), 0};
            continue;
        }
        // u - 1/2 = num / den
        int64_t num = (int64_t{2} * p + 1) * enlarge * surface - size, den = int64_t{2} * size;
        int64_t i0 = num / den;  // num >= 0: the enlargement is at least the picture's size
        int64_t share = ((num - i0 * den) * 256 + den / 2) / den;
        int s0 = static_cast<int>(i0 / enlarge);
        int s1 = std::min(static_cast<int>((i0 + 1) / enlarge), surface - 1);
        if (s1 == s0 || share == 0)
            t = {s0, 0};
        else if (share == 256)
            t = {s1, 0};
        else
            t = {s0, static_cast<int>(share)};
    }
}

void Scaler::ScaleRow(const uint32_t* src, uint32_t* out) const {
    if (!columns_mix_) {
        if (columns_.size() == static_cast<size_t>(kWidth)) {
            std::memcpy(out, src, sizeof(uint32_t) * kWidth);  // one times
            return;
        }
        for (const Tap& t : columns_) *out++ = src[t.src];
        return;
    }
    for (const Tap& t : columns_) {
        *out++ = t.share == 0 ? src[t.src] : Mix(src[t.src], src[t.src + 1], static_cast<uint32_t>(t.share));
    }
}

const uint32_t* Scaler::Across(const uint32_t* argb, int row) {
    int slot = row & 1;  // the two rows a seam mixes never share a buffer
    if (across_row_[slot] != row) {
        across_[slot].resize(columns_.size());
        ScaleRow(argb + static_cast<ptrdiff_t>(row) * kWidth, across_[slot].data());
        across_row_[slot] = row;
    }
    return across_[slot].data();
}

void Scaler::Draw(const Layout& l, const uint32_t* argb, uint32_t* dst, ptrdiff_t pitch) {
    if (l.w <= 0 || l.h <= 0) return;
    if (!(l == layout_) || columns_.empty()) {
        Taps(columns_, l.w, kWidth, l.enlarge);
        Taps(rows_, l.h, kHeight, l.enlarge);
        columns_mix_ =
            std::any_of(columns_.begin(), columns_.end(), [](const Tap& t) { return t.share != 0; });
        layout_ = l;
    }
    // The rows scaled across are of this picture alone.
    across_row_[0] = across_row_[1] = -1;
    const size_t bytes = static_cast<size_t>(l.w) * sizeof(uint32_t);
    for (int y = 0; y < l.h; ++y) {
        const Tap& r = rows_[static_cast<size_t>(y)];
        uint32_t* out = dst + static_cast<ptrdiff_t>(y) * pitch;
        if (r.share == 0) {
            if (y > 0 && rows_[static_cast<size_t>(y) - 1] == r)
                std::memcpy(out, out - pitch, bytes);
            else
                ScaleRow(argb + static_cast<ptrdiff_t>(r.src) * kWidth, out);
            continue;
        }
        const uint32_t* a = Across(argb, r.src);
        const uint32_t* b = Across(argb, r.src + 1);
        for (int x = 0; x < l.w; ++x) out[x] = Mix(a[x], b[x], static_cast<uint32_t>(r.share));
    }
}

}  // namespace plat::backends
