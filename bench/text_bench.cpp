// SPDX-License-Identifier: GPL-2.0-or-later
// text_bench.cpp - cost of drawing the title screen's largest text.
#include <benchmark/benchmark.h>

#include "platform/backends/test/test_backend.h"
#include "platform/core/surface.h"
#include "platform/graphics/graph.h"

namespace {

// Times drawing one eight-letter word in the Gothic font at size 9; graphics mode, colour and text
// style are set once beforehand, so each pass redraws the same text in place.
void BM_OutTextXYGothic9(benchmark::State& state) {
    plat::test::Fresh();
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    SetColor(14);
    SetTextStyle(GothicFont, HorizDir, 9);
    for (auto _ : state) {
        OutTextXY(50, 130, "KORVATEN");
        benchmark::DoNotOptimize(plat::Screen().pixels[160][100]);
    }
}
BENCHMARK(BM_OutTextXYGothic9);

}  // namespace
