// SPDX-License-Identifier: GPL-2.0-or-later
// graph_image.cpp - saving boxes of pixels into images and putting them back.
// An image is a 4-byte header, width - 1 and height - 1 as little-endian
// 16-bit words, then the colour index of every pixel, row by row.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/graphics/graph.h"
#include "platform/graphics/private/graph_internal.h"

namespace {

constexpr unsigned kHeader = 4;

struct Box {
    int64_t left, top, width, height;
};

Box Normalise(int x1, int y1, int x2, int y2) {
    const int64_t left = std::min(x1, x2), top = std::min(y1, y2);
    return {left, top, int64_t{std::max(x1, x2)} - left + 1, int64_t{std::max(y1, y2)} - top + 1};
}

// The header holds each side in 16 bits, so a box more than 65536 pixels
// wide or high, or one whose byte count would not fit the result, has no image.
bool Storable(const Box& b) {
    return b.width <= 65536 && b.height <= 65536 && b.width * b.height <= int64_t{UINT32_MAX} - kHeader;
}

}  // namespace

unsigned ImageSize(int x1, int y1, int x2, int y2) {
    plat::gfx::RequireGraphics();
    const Box b = Normalise(x1, y1, x2, y2);
    if (!Storable(b)) return 0;
    return static_cast<unsigned>(kHeader + b.width * b.height);
}

// Pixels of the box that lie off the screen are saved as colour 0.
void GetImage(int x1, int y1, int x2, int y2, void* image) {
    plat::gfx::RequireGraphics();
    const Box b = Normalise(x1, y1, x2, y2);
    if (!Storable(b) || image == nullptr) return;
    auto* out = static_cast<uint8_t*>(image);
    const auto w1 = static_cast<uint16_t>(b.width - 1), h1 = static_cast<uint16_t>(b.height - 1);
    out[0] = static_cast<uint8_t>(w1 & 0xFF);
    out[1] = static_cast<uint8_t>(w1 >> 8);
    out[2] = static_cast<uint8_t>(h1 & 0xFF);
    out[3] = static_cast<uint8_t>(h1 >> 8);
    uint8_t* data = out + kHeader;
    std::memset(data, 0, static_cast<size_t>(b.width * b.height));
    const int64_t x0 = std::max<int64_t>(b.left, 0), xe = std::min<int64_t>(b.left + b.width, plat::kWidth);
    const int64_t y0 = std::max<int64_t>(b.top, 0), ye = std::min<int64_t>(b.top + b.height, plat::kHeight);
    if (x0 >= xe) return;
    const plat::Surface& s = plat::Screen();
    for (int64_t y = y0; y < ye; ++y)
        std::memcpy(data + (y - b.top) * b.width + (x0 - b.left), &s.pixels[y][x0],
                    static_cast<size_t>(xe - x0));
}

// Mode XORPut combines the image with the screen; every other mode copies it.
void PutImage(int x, int y, const void* image, int mode) {
    plat::gfx::RequireGraphics();
    if (image == nullptr) return;
    const auto* in = static_cast<const uint8_t*>(image);
    const int64_t width = int64_t{in[0] | (in[1] << 8)} + 1;
    const int64_t height = int64_t{in[2] | (in[3] << 8)} + 1;
    // As in the original, an image that would cross the left or right edge
    // or start above the top is not drawn at all; only the bottom edge clips.
    if (x < 0 || y < 0 || x + width - 1 > plat::kWidth - 1 || y > plat::kHeight - 1) return;
    const int64_t rows = std::min<int64_t>(height, plat::kHeight - y);
    const uint8_t* data = in + kHeader;
    plat::Surface& s = plat::Screen();
    for (int64_t r = 0; r < rows; ++r) {
        const int py = static_cast<int>(y + r);
        uint8_t* dst = &s.pixels[py][x];
        const uint8_t* src = data + r * width;
        if (mode == XORPut) {
            for (int64_t i = 0; i < width; ++i) dst[i] = static_cast<uint8_t>((dst[i] ^ src[i]) & 15);
        } else {
            for (int64_t i = 0; i < width; ++i) dst[i] = static_cast<uint8_t>(src[i] & 15);
        }
        s.MarkRow(py, x, static_cast<int>(x + width - 1));
    }
}
