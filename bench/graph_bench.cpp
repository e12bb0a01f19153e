// SPDX-License-Identifier: GPL-2.0-or-later
// graph_bench.cpp - speed of the graphics layer's heaviest operations: whole
// screen flood fills, a thick XOR line, putting a marker image, and turning a
// frame into display pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/backends/test/test_backend.h"
#include "platform/core/surface.h"
#include "platform/graphics/graph.h"

namespace {

// Setup happens once before each timed loop, so the loops measure the drawing or conversion call
// plus a little bookkeeping. The drawing benchmarks begin here, with a fresh test back end in
// graphics mode, and then work on the shared screen; the frame conversion uses its own buffers and
// skips this step.
void EnterGraphics() {
    plat::test::Fresh();
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
}

void FloodFillScreen(benchmark::State& state, int pattern) {
    EnterGraphics();
    int color = 1;
    for (auto _ : state) {
        SetFillStyle(pattern, color);
        FloodFill(320, 240, 15);  // no pixel of the border colour: the whole screen
        // Cycles 1 to 14 and back to 1 (14 % 14 + 1), so no fill draws in the border colour 15,
        // which would stop the next one.
        color = color % 14 + 1;
        benchmark::DoNotOptimize(plat::Screen().pixels[240][320]);
    }
}

void BM_FloodFillSolid(benchmark::State& state) { FloodFillScreen(state, SolidFill); }
void BM_FloodFillHatched(benchmark::State& state) { FloodFillScreen(state, LtBkSlashFill); }

void BM_ThickXorLine(benchmark::State& state) {
    EnterGraphics();
    SetColor(12);
    SetLineStyle(SolidLn, 0, ThickWidth);
    SetWriteMode(XORPut);
    for (auto _ : state) {
        // XOR undoes itself: every second pass restores the pixels, so the screen alternates
        // between two states.
        Line(0, 479, 639, 0);
        benchmark::DoNotOptimize(plat::Screen().pixels[240][320]);
    }
}

void BM_PutMarkerImage(benchmark::State& state) {
    EnterGraphics();
    SetFillStyle(SolidFill, 15);
    Bar(301, 456, 339, 479);
    std::vector<uint8_t> image(ImageSize(301, 456, 339, 479));
    GetImage(301, 456, 339, 479, image.data());
    int x = 11;
    for (auto _ : state) {
        PutImage(x, 456, image.data(), CopyPut);
        // Both corners count, so the image is 39 pixels wide; at the last position, 569, it ends
        // at column 607 before x wraps to 11.
        x = x < 569 ? x + 1 : 11;
        benchmark::DoNotOptimize(plat::Screen().pixels[460][x]);
    }
}

void BM_FrameToArgb(benchmark::State& state) {
    static plat::Frame frame;
    // Mixes all 16 colours so that neighbours in a row differ: x = 5, y = 3 gives 6.
    for (int y = 0; y < plat::kHeight; ++y)
        for (int x = 0; x < plat::kWidth; ++x) frame.pixels[y][x] = static_cast<uint8_t>((x ^ y) & 15);
    std::vector<uint32_t> out(plat::kWidth * plat::kHeight);
    for (auto _ : state) {
        plat::FrameToArgb(frame, out.data(), plat::kWidth);
        benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK(BM_FloodFillSolid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloodFillHatched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThickXorLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PutMarkerImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameToArgb)->Unit(benchmark::kMicrosecond);

}  // namespace
