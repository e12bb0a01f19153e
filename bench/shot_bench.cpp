// SPDX-License-Identifier: GPL-2.0-or-later
// shot_bench.cpp - what a screenshot costs: the game thread's part (the copy
// handed to the saving thread), and the saving thread's encoding of the
// golden title and beam pictures, with the size of their files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/backends/core/png_encode.h"
#include "platform/backends/core/screenshot.h"
#include "platform/core/surface.h"
#include "png_file.h"

namespace {

std::vector<uint32_t> Golden(const char* name) {
    pngfile::Picture p;
    std::string error;
    pngfile::Read(std::string(VANTREL_GOLDEN_DIR) + "/" + name + ".png", p, error);
    p.pixels.resize(size_t(plat::kWidth) * plat::kHeight);
    return p.pixels;
}

void BM_EncodePng(benchmark::State& state, const char* name) {
    const std::vector<uint32_t> picture = Golden(name);
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = plat::backends::EncodePng(picture.data(), plat::kWidth, plat::kHeight).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_EncodePng, title, "title")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EncodePng, beam, "beam")->Unit(benchmark::kMillisecond);

// The time SaveShot keeps the game; the files are written meanwhile and removed.
void BM_SaveShotOnTheGameThread(benchmark::State& state) {
    const std::vector<uint32_t> picture = Golden("beam");
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantrel-shot-bench-" + std::to_string(getpid()));
    for (auto _ : state) plat::backends::SaveShot(picture.data(), [dir] { return dir; });
    plat::backends::WaitForShots();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveShotOnTheGameThread)->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
