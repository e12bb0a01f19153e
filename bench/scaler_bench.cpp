// SPDX-License-Identifier: GPL-2.0-or-later
// scaler_bench.cpp - the back ends' scaling of one changed frame into a
// screen's pixels, without a display: whole factors, and sharp scaling, on
// the screens whose present time the figures report.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/backends/core/fit.h"
#include "platform/backends/core/scaler.h"
#include "platform/core/surface.h"
#include "png_file.h"

namespace {

void BM_Scale(benchmark::State& state, int w, int h, plat::Scaling scaling) {
    pngfile::Picture title;
    std::string error;
    pngfile::Read(std::string(VANTREL_GOLDEN_DIR) + "/title.png", title, error);
    title.pixels.resize(size_t(plat::kWidth) * plat::kHeight);
    plat::backends::Layout l = plat::backends::Fit(w, h, scaling);
    std::vector<uint32_t> screen(static_cast<size_t>(w) * h);
    plat::backends::Scaler scaler;
    for (auto _ : state) {
        scaler.Draw(l, title.pixels.data(), screen.data() + static_cast<ptrdiff_t>(l.y) * w + l.x, w);
        benchmark::DoNotOptimize(screen.data());
    }
    state.SetLabel(std::to_string(l.w) + "x" + std::to_string(l.h) + (l.enlarge ? " sharp" : " whole"));
}
BENCHMARK_CAPTURE(BM_Scale, 1366x768_auto, 1366, 768, plat::Scaling::Auto)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scale, 1366x768_whole, 1366, 768, plat::Scaling::Whole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scale, 1920x1080_auto, 1920, 1080, plat::Scaling::Auto)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scale, 3840x2160_auto, 3840, 2160, plat::Scaling::Auto)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scale, 3840x2160_sharp, 3840, 2160, plat::Scaling::Sharp)->Unit(benchmark::kMillisecond);

}  // namespace
