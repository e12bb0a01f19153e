// SPDX-License-Identifier: GPL-2.0-or-later
// game_bench.cpp - cost of the play loop's inner pass on the surface: the
// status line, the two markers and the clearing of their strips.
#include <benchmark/benchmark.h>

#include "game_state.h"
#include "platform/backends/test/test_backend.h"
#include "play_loop.h"
#include "vantrel.h"

namespace {

// Runs start-up to the play loop's door: title left by a key, markers saved.
void StartGame() {
    plat::test::Fresh({.record_ports = false});
    ResetGameState();
    plat::test::KeyTap(plat::test::kMs, plat::test::kA);  // after the title has emptied the buffer
    plat::test::RunUntilHalt(StartUp);
}

void BM_InnerPass(benchmark::State& state) {
    StartGame();
    int16_t x = 11;
    for (auto _ : state) {
        DrawStatusLine();
        AimX = x;
        AimY = static_cast<int16_t>(37 + x % 373);
        MoveBottomMarker();
        MoveRightMarker();
        x = static_cast<int16_t>(x >= 569 ? 11 : x + 7);
    }
}
BENCHMARK(BM_InnerPass)->Unit(benchmark::kMicrosecond);

}  // namespace
