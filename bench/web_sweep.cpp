// SPDX-License-Identifier: GPL-2.0-or-later
// web_sweep.cpp - the prize screen's sweep of tones at once, on the web back
// end: the page that tests/web/figures.mjs measures the browser's CPU on
// while the sweep sounds, beside the native bench/sweep_cpu.
#include "platform/backends/core/host.h"
#include "platform/graphics/graph.h"
#include "platform/hub/hub.h"
#include "screens.h"
#include "sound/fm_sound.h"

int main() {
    plat::Start(plat::HostBackend());
    FmInit();
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    ShowPrize();
}
