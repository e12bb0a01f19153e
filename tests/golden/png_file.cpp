// SPDX-License-Identifier: GPL-2.0-or-later
// png_file.cpp - PNG files written with the platform's encoder and read
// through libpng's simplified API, which reports every failure in the image's
// message instead of jumping out.
#include "png_file.h"

#include <png.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>

#include "platform/backends/core/png_encode.h"

namespace pngfile {
namespace {

// Larger pictures are refused rather than allocated (64 Mpixels, 192 MB of RGB).
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

bool Fail(png_image& image, const std::string& path, std::string& error) {
    error = path + ": " + image.message;
    png_image_free(&image);
    return false;
}

}  // namespace

bool Write(const std::string& path, const uint32_t* pixels, int width, int height, std::string& error) {
    if (pixels == nullptr || width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxPixels) {
        error =
            path + ": no picture to write (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    std::vector<uint8_t> png = plat::backends::EncodePng(pixels, width, height);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (file.flush()) return true;
    error = path + ": " + std::strerror(errno);
    return false;
}

bool Read(const std::string& path, Picture& picture, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return Fail(image, path, error);
    if (uint64_t(image.width) * image.height > kMaxPixels) {
        png_image_free(&image);
        error = path + ": picture too large (" + std::to_string(image.width) + " x " +
                std::to_string(image.height) + ")";
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    // Zeroed, so that transparency is composed onto black.
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return Fail(image, path, error);
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    size_t n = size_t(image.width) * image.height;
    picture.pixels.resize(n);
    for (size_t i = 0; i < n; ++i)
        picture.pixels[i] =
            0xFF000000u | uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    return true;
}

}  // namespace pngfile
