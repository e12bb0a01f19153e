// SPDX-License-Identifier: GPL-2.0-or-later
// sound_bench.cpp - what a second of sound costs: the whole audio path with
// the chip sounding, the chip's core alone, and the speaker's synthesis with
// the conversion at its busiest (a 20 kHz tone).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_dsp.h"
#include "platform/audio/opl_core.h"
#include "platform/backends/test/test_backend.h"
#include "sound/fm_sound.h"

namespace {

constexpr uint32_t kRate = 48000;

// One second of output per iteration, after FmInit, with `hz` sounding (0:
// nothing, after a second to let the chip come to rest): the time per
// iteration in ms, divided by 10, is the share of a core in percent.
void PathSecond(benchmark::State& state, uint16_t hz) {
    plat::test::Fresh({.record_ports = false});
    plat::audio::Reset();
    FmInit();
    plat::audio::StartOffline(kRate, plat::test::Now());
    std::vector<int16_t> frames(2 * kRate);
    if (hz != 0)
        PlayTone(hz);
    else
        plat::audio::Render(frames.data(), kRate);
    for (auto _ : state) {
        plat::audio::Render(frames.data(), kRate);
        benchmark::DoNotOptimize(frames.data());
    }
    plat::audio::Stop();
}

// The whole path at 48 kHz: FM tone on the chip, plus mixing and conversion.
void BM_AudioPathSecond(benchmark::State& state) { PathSecond(state, 440); }
BENCHMARK(BM_AudioPathSecond)->Unit(benchmark::kMillisecond);

// The same path with nothing sounding: what the sound costs on a screen at rest.
void BM_AudioPathSecondAtRest(benchmark::State& state) { PathSecond(state, 0); }
BENCHMARK(BM_AudioPathSecondAtRest)->Unit(benchmark::kMillisecond);

// The synthesis core alone: 49716 samples.
void BM_ChipCoreSecond(benchmark::State& state) {
    plat::audio::OplCore core;
    const uint8_t regs[][2] = {{0x32, 0x01}, {0x52, 0x10}, {0x72, 0xF0}, {0x92, 0x77}, {0x35, 0x01},
                               {0x55, 0x00}, {0x75, 0xF0}, {0x95, 0x77}, {0xA8, 0x41}, {0xB8, 0x32}};
    for (const auto& r : regs) core.Write(r[0], r[1]);
    for (auto _ : state) {
        int sum = 0;
        for (uint32_t i = 0; i < plat::audio::kStreamRate; ++i) sum += core.Generate();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ChipCoreSecond)->Unit(benchmark::kMillisecond);

// The speaker's band-limited square at 20223 hz (the shot's first step) and
// the conversion to 48 kHz, without the chip.
void BM_SpeakerSecond(benchmark::State& state) {
    plat::audio::SpeakerMixer mixer(3100.0f);
    plat::audio::Resampler rs(kRate);
    plat::audio::SpeakerState s;
    s.gate = s.data = true;
    s.mode = 3;
    s.divisor = 59;
    mixer.Change(0, s);
    for (auto _ : state) {
        float sum = 0;
        for (uint32_t i = 0; i < kRate; ++i) sum += rs.Next([&] { return mixer.Step(0); });
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SpeakerSecond)->Unit(benchmark::kMillisecond);

}  // namespace
