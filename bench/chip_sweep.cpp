// SPDX-License-Identifier: GPL-2.0-or-later
// chip_sweep.cpp - what the chip's synthesis costs over the prize screen's
// sweep of tones (80 s of chip samples) and over a shot with its rests: the
// game's own register writes, taken on the test back end, then made into
// samples by the chip's core as the audio path makes them, resting where the
// core rests. Prints its figures; count instructions with
// `valgrind --tool=callgrind --toggle-collect='*Synthesise*' chip_sweep [sweep|shot]`.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game_state.h"
#include "laser.h"
#include "platform/audio/audio.h"
#include "platform/audio/opl_core.h"
#include "platform/backends/test/test_backend.h"
#include "platform/graphics/graph.h"
#include "screens.h"
#include "sound/fm_sound.h"

namespace {

constexpr uint64_t kMs = plat::test::kMs;

struct RegWrite {
    uint64_t sample;  // the chip sample before which it is made
    uint8_t reg;
    uint8_t value;
};

// The chip's register writes among the recorded port accesses from `t0`.
std::vector<RegWrite> ChipWrites(uint64_t t0) {
    std::vector<RegWrite> writes;
    uint8_t index = 0;
    for (const plat::PortAccess& a : plat::test::Ports()) {
        if (!a.write || a.time < t0) continue;
        if (a.port == 0x388) index = a.value;
        if (a.port != 0x389 || (index >= 0x02 && index <= 0x04)) continue;  // the timers never reach the core
        writes.push_back({(a.time - t0) * plat::audio::kChipRate / 1000000, index, a.value});
    }
    return writes;
}

// Powers the machine on with the chip and the graphics.
void PowerOn() {
    plat::test::Fresh({});
    plat::audio::Reset();
    ResetGameState();
    FmInit();
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
}

// `samples` chip samples of `writes`, resting as the audio path rests: the
// core is asked whether it is at rest after each 4096 samples in a row at
// its silent floor, and then rests until the next write. Returns a sum of
// the samples, so that none is left unmade.
__attribute__((noinline)) int64_t Synthesise(const std::vector<RegWrite>& writes, uint64_t samples) {
    plat::audio::OplCore core;
    int64_t sum = 0;
    size_t next = 0;
    bool rest = false;
    uint32_t silent = 0;
    for (uint64_t i = 0; i < samples; ++i) {
        for (; next < writes.size() && writes[next].sample <= i; ++next) {
            core.Write(writes[next].reg, writes[next].value);
            rest = false;
            silent = 0;
        }
        if (rest) {
            core.Rest(1);
            continue;
        }
        int16_t out = core.Generate();
        sum += out;
        silent = out <= 0 && out >= -36 ? silent + 1 : 0;
        if (silent != 0 && silent % 4096 == 0) rest = core.AtRest();
    }
    return sum;
}

void Report(const char* what, const std::vector<RegWrite>& writes, uint64_t samples) {
    auto t0 = std::chrono::steady_clock::now();
    int64_t sum = Synthesise(writes, samples);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf(
        "%s: %.1f s of chip samples in %.3f s, %.1f ns a sample, %.2f %% of a core (sum %lld)\n", what,
        static_cast<double>(samples) / plat::audio::kChipRate, s, s * 1e9 / static_cast<double>(samples),
        100.0 * s * plat::audio::kChipRate / static_cast<double>(samples), static_cast<long long>(sum));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    if (only.empty() || only == "sweep") {
        PowerOn();
        uint64_t t0 = plat::test::Now();
        plat::test::KeyTap(t0 + 81000 * kMs, plat::test::kSpace);
        ShowPrize();
        Report("prize sweep", ChipWrites(t0), 80 * plat::audio::kChipRate);
    }
    if (only.empty() || only == "shot") {
        PowerOn();
        AimX = 300;
        AimY = 200;
        TargetKind = 1;
        TargetX = 100;
        TargetY = 100;
        uint64_t t0 = plat::test::Now();
        FireLaser();
        Report("a shot that misses", ChipWrites(t0), 15 * plat::audio::kChipRate);
    }
}
