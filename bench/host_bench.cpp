// SPDX-License-Identifier: GPL-2.0-or-later
// host_bench.cpp - the SDL back end on a real display (run it with DISPLAY
// set, e.g. under Xvfb): showing a frame full screen, and how soon a host
// pointer move reaches the mouse driver. Takes --scaling=MODE beside the
// benchmark's own options; the screen's size is the display's.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "platform/backends/core/host.h"
#include "platform/core/machine.h"
#include "platform/core/surface.h"
#include "platform/hub/command_line.h"
#include "platform/hub/hub.h"
#include "platform/hub/mouse_driver.h"

namespace {

plat::HostSettings g_settings;

// Opens the host screen once for all benchmarks; false when there is no display.
bool ScreenReady() {
    static const bool ready = [] {
        plat::Start(plat::HostBackend(g_settings));
        return plat::Host().OpenScreen();
    }();
    return ready;
}

// Converting, scaling and handing one changed frame to the display server.
void BM_PresentFrame(benchmark::State& state) {
    if (!ScreenReady()) {
        state.SkipWithError("no display");
        return;
    }
    static plat::Frame frame;
    uint8_t c = 0;
    for (auto _ : state) {
        frame.pixels[240][320] = c = static_cast<uint8_t>((c + 1) & 15);
        plat::Host().Present(frame);
    }
    state.SetLabel(g_settings.scaling == plat::Scaling::Sharp   ? "sharp"
                   : g_settings.scaling == plat::Scaling::Whole ? "whole"
                                                                : "auto");
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMillisecond);

// From moving the host pointer to the mouse driver reading the new position.
void BM_PointerMoveToReading(benchmark::State& state) {
    if (!ScreenReady()) {
        state.SkipWithError("no display");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        int x = flip ? 100 : 500, y = flip ? 100 : 400;
        plat::Host().WarpPointer(x, y);
        MouseRegs r;
        do {
            r = MouseRegs{};
            r.ax = 3;
            MouseInterrupt(r);
        } while (r.cx != x || r.dx != y);
    }
}
BENCHMARK(BM_PointerMoveToReading)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // What the benchmark library left is the game's own options.
    plat::CommandLine options = plat::ParseCommandLine(argc, argv);
    if (options.action == plat::CommandLine::Action::Error) {
        std::fputs(options.error.c_str(), stderr);
        return 2;
    }
    g_settings.scaling = options.scaling;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
