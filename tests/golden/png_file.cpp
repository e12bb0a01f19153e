// SPDX-License-Identifier: GPL-2.0-or-later
// png_file.cpp - PNG files written with the platform's encoder and read
// through stb_image from the file's bytes, on the native and the wasm builds
// alike (the wasm tests reach the files through node's file system).
#include "png_file.h"

#include <stb_image.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/backends/core/png_encode.h"

namespace pngfile {
namespace {

// Larger pictures are refused rather than allocated (64 Mpixels, 256 MB of RGBA).
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

bool Fail(const std::string& path, const std::string& why, std::string& error) {
    error = path + ": " + why;
    return false;
}

// stb_image's reason for its last failure on this thread.
std::string Reason() {
    const char* why = stbi_failure_reason();
    return why ? why : "no reason given";
}

}  // namespace

bool Write(const std::string& path, const uint32_t* pixels, int width, int height, std::string& error) {
    if (pixels == nullptr || width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxPixels)
        return Fail(path,
                    "no picture to write (" + std::to_string(width) + " x " + std::to_string(height) + ")",
                    error);
    std::vector<uint8_t> png = plat::backends::EncodePng(pixels, width, height);
    if (png.empty()) return Fail(path, "the PNG encoder failed", error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (file.flush()) return true;
    return Fail(path, std::strerror(errno), error);
}

bool Read(const std::string& path, Picture& picture, std::string& error) {
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) return Fail(path, errno ? std::strerror(errno) : "cannot be opened", error);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                           std::istreambuf_iterator<char>()};
    if (file.bad()) return Fail(path, "cannot be read", error);
    const int size = static_cast<int>(bytes.size());
    if (bytes.size() != static_cast<size_t>(size)) return Fail(path, "too large a file", error);
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels))
        return Fail(path, "not a PNG file (" + Reason() + ")", error);
    if (uint64_t(w) * uint64_t(h) > kMaxPixels)
        return Fail(path, "picture too large (" + std::to_string(w) + " x " + std::to_string(h) + ")", error);
    const std::unique_ptr<unsigned char, void (*)(void*)> rgba(
        stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4), stbi_image_free);
    if (!rgba) return Fail(path, "cannot be decoded (" + Reason() + ")", error);
    picture.width = w;
    picture.height = h;
    const size_t n = size_t(w) * size_t(h);
    picture.pixels.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* p = rgba.get() + 4 * i;
        // Laid on black: each channel times its alpha, rounded.
        auto on_black = [&](int c) { return (uint32_t{p[c]} * p[3] + 127) / 255; };
        picture.pixels[i] = 0xFF000000u | on_black(0) << 16 | on_black(1) << 8 | on_black(2);
    }
    return true;
}

}  // namespace pngfile
