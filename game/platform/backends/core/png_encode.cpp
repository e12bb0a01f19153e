// SPDX-License-Identifier: GPL-2.0-or-later
// png_encode.cpp - the pixels as RGB rows, handed to stb_image_write's PNG
// writer, whose pieces are gathered into the file.
#include "platform/backends/core/png_encode.h"

#include <cstddef>

#include "platform/backends/core/stb/stb_png.h"

namespace plat::backends {
namespace {

constexpr int kBytesPerPixel = 3;

// stb's writer hands the file over in pieces; they are appended to `context`.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> EncodePng(const uint32_t* pixels, int width, int height) {
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> rgb;
    rgb.reserve(n * kBytesPerPixel);
    for (size_t i = 0; i < n; ++i) {
        rgb.push_back(static_cast<uint8_t>(pixels[i] >> 16));
        rgb.push_back(static_cast<uint8_t>(pixels[i] >> 8));
        rgb.push_back(static_cast<uint8_t>(pixels[i]));
    }
    std::vector<uint8_t> out;
    // stb's defaults, compression level 8 and each row's filter chosen by
    // trial, keep flat 16-colour pictures small.
    if (!vantrel_write_png(Append, &out, width, height, kBytesPerPixel, rgb.data(), width * kBytesPerPixel))
        out.clear();
    return out;
}

}  // namespace plat::backends
