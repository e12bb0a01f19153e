// SPDX-License-Identifier: GPL-2.0-or-later
// png_file.h - PNG files of 8-bit RGB pictures: written with the platform's
// encoder, read with stb_image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pngfile {

// A picture of width x height pixels, row by row from the top, each 0xAARRGGBB.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// Writes `width` x `height` pixels of 0xAARRGGBB (the alpha byte is ignored),
// row by row from the top, to `path` as an 8-bit RGB PNG file. Returns false,
// with the reason in `error`, when the picture is empty or the file cannot be
// written.
bool Write(const std::string& path, const uint32_t* pixels, int width, int height, std::string& error);

// Reads the PNG file at `path`, of any colour type and bit depth, into
// `picture` as opaque 0xFFRRGGBB pixels; transparent pixels are laid on black.
// Returns false, with the reason in `error`, when the file cannot be read, is
// no PNG or is too large to hold.
bool Read(const std::string& path, Picture& picture, std::string& error);

}  // namespace pngfile
