// SPDX-License-Identifier: GPL-2.0-or-later
// audio_thread.cpp - vantrel-audio.wasm, the audio path on the page's audio
// thread. The game's wasm forwards every call of its devices and of its
// output's life (audio::Forward, in output_web.cpp), as its bytes
// (call_wire.h); the page hands those of each wait to this module, which
// makes them on an audio path of its own (audio::Apply) and renders from it
// in the AudioWorklet's callbacks, so that the sound is made on time whatever
// the page's main thread is doing. Where there is no AudioWorklet the module
// runs on the main thread under a ScriptProcessorNode. Its JS side is
// audio_thread.js.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/audio/audio.h"
#include "platform/outputs/web/call_wire.h"

namespace {

using plat::audio::Call;

// The most frames one render gives: the largest block audio_thread.js asks for.
constexpr uint32_t kMaxFrames = 2048;
int16_t g_frames[2 * kMaxFrames];

// Where the page puts the bytes of the calls to make (call_wire.h), as many
// as fit at a time.
constexpr uint32_t kMaxCalls = 1024;
alignas(Call) uint8_t g_wire[kMaxCalls * sizeof(Call)];

// The game's changes come from the page's main thread, whose timers run
// late on a busy machine: a change later than the lead leaves for its own
// sample sounds that much late. The latest of a run of the output is kept,
// and the next run's renders are made that much later, up to the most the
// game's own time runs behind its waits (8 ms); from then on the page keeps
// that margin.
constexpr double kMostMarginMs = 8;
double g_margin_ms = 0, g_late_ms = 0;

}  // namespace

extern "C" {

// Builds the rate converter's tables for `rate` ahead of the first sound.
EMSCRIPTEN_KEEPALIVE void vt_audio_prepare(uint32_t rate) { plat::audio::Prepare(rate); }

// Where the page puts the bytes of the calls for vt_audio_apply, and how many
// bytes fit there: a whole number of calls.
EMSCRIPTEN_KEEPALIVE uint8_t* vt_audio_wire() { return g_wire; }
EMSCRIPTEN_KEEPALIVE uint32_t vt_audio_wire_bytes() { return sizeof g_wire; }

// Makes the calls whose `bytes` the page put at vt_audio_wire(), in order.
// `playing`: the output plays, and its next render comes at `next_ms` on the
// page's clock, against which a change's lateness is taken. Returns 1 when
// a Start was among them.
EMSCRIPTEN_KEEPALIVE int vt_audio_apply(uint32_t bytes, int playing, double next_ms) {
    bool started = false;
    for (uint32_t at = 0; at + sizeof(Call) <= bytes && at + sizeof(Call) <= sizeof g_wire;
         at += sizeof(Call)) {
        Call call;
        std::memcpy(&call, g_wire + at, sizeof call);
        if (playing && (call.op == Call::Op::Speaker || call.op == Call::Op::Fm)) {
            double late = next_ms - static_cast<double>(plat::audio::LeadUs()) / 1000.0 -
                          static_cast<double>(call.t) / 1000.0;
            g_late_ms = std::max(g_late_ms, late);
        }
        started = started || call.op == Call::Op::Start;
        plat::audio::Apply(call);
    }
    return started ? 1 : 0;
}

// How much later than the device's pace to render in the run that a Start
// begins (ms).
EMSCRIPTEN_KEEPALIVE double vt_audio_margin() {
    g_margin_ms = std::min(kMostMarginMs, g_margin_ms + g_late_ms);
    g_late_ms = 0;
    return g_margin_ms;
}

// The next `frames` (at most kMaxFrames) interleaved stereo frames, for a
// callback at `now_ms` on the page's clock.
EMSCRIPTEN_KEEPALIVE const int16_t* vt_audio_render(uint32_t frames, double now_ms) {
    if (frames > kMaxFrames) frames = kMaxFrames;
    plat::audio::Pull(g_frames, frames, static_cast<uint64_t>(now_ms * 1000.0));
    return g_frames;
}

// What the game's side is told after each render.
EMSCRIPTEN_KEEPALIVE int vt_audio_chip_at_rest() { return plat::audio::ChipAtRest() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE double vt_audio_lead_us() { return static_cast<double>(plat::audio::LeadUs()); }

}  // extern "C"
