// SPDX-License-Identifier: GPL-2.0-or-later
// make_icons.cpp - draws the program's icon from the game's own picture of
// the aeroplane target on the blue field, cropped to the target, enlarged by
// whole factors (or shrunk by one where it does not fit) and centred on a
// square of the field's colour. Writes vantrel-N.png for every icon size of
// the desktop and vantrel.ico, which holds those same PNG files; given sizes,
// only vantrel-N.png of each of those (the web page's icons).
// Usage: make_icons OUTPUT_DIR [SIZE...]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/core/png_encode.h"
#include "platform/backends/test/test_backend.h"
#include "platform/core/surface.h"
#include "platform/graphics/graph.h"
#include "targets.h"

namespace {

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};
constexpr uint8_t kAeroplane = 1;
constexpr int kField = 1;  // the play field's blue

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y * width + x)]; }
};

// The aeroplane as the game draws it, cut to the box of its own pixels.
Picture DrawTargetPicture() {
    plat::test::Fresh();
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    SetBkColor(kField);
    ClearDevice();
    DrawTarget(kAeroplane, plat::kWidth / 2, plat::kHeight / 2);

    auto frame = std::make_unique<plat::Frame>();
    plat::TakeChanges(plat::Screen(), *frame);
    std::vector<uint32_t> argb(plat::kWidth * plat::kHeight);
    plat::FrameToArgb(*frame, argb.data(), plat::kWidth);

    int x0 = plat::kWidth, y0 = plat::kHeight, x1 = -1, y1 = -1;
    for (int y = 0; y < plat::kHeight; ++y)
        for (int x = 0; x < plat::kWidth; ++x)
            if (frame->pixels[y][x] != 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    Picture p{x1 - x0 + 1, y1 - y0 + 1, {}};
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) p.argb.push_back(argb[static_cast<size_t>(y * plat::kWidth + x)]);
    return p;
}

// The mean colour of the k x k block of `p` whose top-left corner is (x, y).
uint32_t BlockMean(const Picture& p, int x, int y, int k) {
    uint32_t sum[3] = {}, n = 0;
    for (int v = y; v < std::min(y + k, p.height); ++v)
        for (int u = x; u < std::min(x + k, p.width); ++u, ++n)
            for (int c = 0; c < 3; ++c) sum[c] += (p.At(u, v) >> (8 * c)) & 0xFF;
    uint32_t out = 0xFF000000u;
    for (int c = 0; c < 3; ++c) out |= (sum[c] / n) << (8 * c);
    return out;
}

// `p` on a `size` x `size` square of the field's colour with a margin of an
// eighth of the size all round: enlarged by the largest whole factor that
// fits, or, when even one pixel a pixel does not fit, shrunk by the smallest
// whole factor that does (each pixel the mean of its block).
Picture Icon(const Picture& p, int size) {
    const int room = size - size / 4, longest = std::max(p.width, p.height);
    const int grow = std::max(1, room / longest), shrink = (longest + room - 1) / room;
    const int w = shrink > 1 ? (p.width + shrink - 1) / shrink : p.width * grow;
    const int h = shrink > 1 ? (p.height + shrink - 1) / shrink : p.height * grow;
    Picture out{
        size, size,
        std::vector<uint32_t>(static_cast<size_t>(size * size), 0xFF000000u | plat::kPalette[kField])};
    const int left = (size - w) / 2, top = (size - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.argb[static_cast<size_t>((top + y) * size + left + x)] =
                shrink > 1 ? BlockMean(p, x * shrink, y * shrink, shrink) : p.At(x / grow, y / grow);
    return out;
}

void PutLe(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// An .ico file that holds each PNG file of `pngs` (of the sizes in kSizes) as it is.
std::string Ico(const std::vector<std::string>& pngs) {
    std::string out;
    PutLe(out, 0, 2);  // reserved
    PutLe(out, 1, 2);  // an icon
    PutLe(out, static_cast<uint32_t>(pngs.size()), 2);
    uint32_t offset = static_cast<uint32_t>(6 + 16 * pngs.size());
    for (size_t i = 0; i < pngs.size(); ++i) {
        const uint32_t side = static_cast<uint32_t>(kSizes[i]) & 0xFF;  // 256 is written as 0
        PutLe(out, side, 1);
        PutLe(out, side, 1);
        PutLe(out, 0, 2);   // no palette, reserved
        PutLe(out, 1, 2);   // colour planes
        PutLe(out, 32, 2);  // bits per pixel
        PutLe(out, static_cast<uint32_t>(pngs[i].size()), 4);
        PutLe(out, offset, 4);
        offset += static_cast<uint32_t>(pngs[i].size());
    }
    for (const std::string& png : pngs) out += png;
    return out;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    return static_cast<bool>(f.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_DIR [SIZE...]\n");
        return 2;
    }
    std::vector<int> sizes(std::begin(kSizes), std::end(kSizes));
    if (argc > 2) sizes.clear();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "make_icons: bad size %s: 16 to 1024\n", argv[i]);
            return 2;
        }
        sizes.push_back(size);
    }
    const std::string dir = argv[1];
    const Picture target = DrawTargetPicture();
    std::vector<std::string> pngs;
    for (int size : sizes) {
        const Picture icon = Icon(target, size);
        const std::vector<uint8_t> png = plat::backends::EncodePng(icon.argb.data(), size, size);
        pngs.emplace_back(png.begin(), png.end());
        const std::string path = dir + "/vantrel-" + std::to_string(size) + ".png";
        if (!WriteFile(path, pngs.back())) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (argc == 2 && !WriteFile(dir + "/vantrel.ico", Ico(pngs))) {
        std::fprintf(stderr, "make_icons: cannot write %s/vantrel.ico\n", dir.c_str());
        return 1;
    }
    return 0;
}
