// SPDX-License-Identifier: GPL-2.0-or-later
// png_file_node.cpp - the golden tests' PNG files in the wasm build, run under
// node: written with the platform's encoder, read with png.cjs (node's zlib),
// where the native build reads them with libpng.
#include <emscripten.h>

#include <cstdio>

#include "platform/backends/core/png_encode.h"
#include "png_file.h"

// Decodes the file at `path`; its size in `w` and `h`, 0 x 0 with the reason
// kept for vt_png_error when it cannot be read.
EM_JS(void, vt_png_decode, (const char* path, int* w, int* h), {
    try {
        Module.png = vantrelDecodePng(require('fs').readFileSync(UTF8ToString(path)));
        HEAP32[w >> 2] = Module.png.width;
        HEAP32[h >> 2] = Module.png.height;
    } catch (e) {
        Module.pngError = String(e.message);
        HEAP32[w >> 2] = HEAP32[h >> 2] = 0;
    }
});
// The decoded picture's RGBA bytes into `out`.
EM_JS(void, vt_png_take, (unsigned char* out), {
    HEAPU8.set(Module.png.rgba, out);
    Module.png = null;
});
EM_JS(void, vt_png_error, (char* out, int size), { stringToUTF8(Module.pngError || "", out, size); });

namespace pngfile {

bool Write(const std::string& path, const uint32_t* pixels, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "empty picture";
        return false;
    }
    std::vector<uint8_t> bytes = plat::backends::EncodePng(pixels, width, height);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) error = "cannot write " + path;
    return ok;
}

bool Read(const std::string& path, Picture& picture, std::string& error) {
    int w = 0, h = 0;
    vt_png_decode(path.c_str(), &w, &h);
    if (w <= 0 || h <= 0) {
        char why[256];
        vt_png_error(why, sizeof why);
        error = path + ": " + why;
        return false;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    vt_png_take(rgba.data());
    picture.width = w;
    picture.height = h;
    picture.pixels.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint8_t* p = &rgba[4 * i];
        // Laid on black: each channel times its alpha.
        auto on_black = [&](int c) { return static_cast<uint32_t>(p[c] * p[3] / 255); };
        picture.pixels[i] = 0xFF000000u | on_black(0) << 16 | on_black(1) << 8 | on_black(2);
    }
    return true;
}

}  // namespace pngfile
