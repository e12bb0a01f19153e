// SPDX-License-Identifier: GPL-2.0-or-later
// host_bench.cpp - the SDL back end on a real display (run it with DISPLAY
// set, e.g. under Xvfb): showing a frame full screen, and how soon a host
// pointer move reaches the mouse driver.
#include <benchmark/benchmark.h>

#include "platform/backends/core/host.h"
#include "platform/core/machine.h"
#include "platform/core/surface.h"
#include "platform/hub/hub.h"
#include "platform/hub/mouse_driver.h"

namespace {

// Opens the host screen once for all benchmarks; false when there is no display.
bool ScreenReady() {
    static const bool ready = [] {
        plat::Start(plat::HostBackend());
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
