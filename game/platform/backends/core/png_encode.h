// SPDX-License-Identifier: GPL-2.0-or-later
// png_encode.h - 8-bit RGB PNG files made in memory by stb_image_write.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::backends {

// The PNG file of `width` x `height` pixels of 0xAARRGGBB (alpha ignored), row
// by row from the top. Both sizes must be positive. Empty when the encoder
// could not allocate its memory.
std::vector<uint8_t> EncodePng(const uint32_t* pixels, int width, int height);

}  // namespace plat::backends
