// SPDX-License-Identifier: GPL-2.0-or-later
// audio_thread.cpp - vantrel-audio.wasm, the audio path on the page's audio
// thread. The game's wasm forwards every call of its devices and of its
// output's life (audio::Forward, in output_web.cpp); the page hands each one
// to this module, which makes it on an audio path of its own (audio::Apply)
// and renders from it in the AudioWorklet's callbacks, so that the sound is
// made on time whatever the page's main thread is doing. Where there is no
// AudioWorklet the module runs on the main thread under a ScriptProcessorNode.
// Its JS side is audio_thread.js.
#include <emscripten.h>

#include <cstdint>

#include "platform/audio/audio.h"

namespace {

// The most frames one render gives: the largest block audio_thread.js asks for.
constexpr uint32_t kMaxFrames = 2048;
int16_t g_frames[2 * kMaxFrames];

}  // namespace

extern "C" {

// Builds the rate converter's tables for `rate` ahead of the first sound.
EMSCRIPTEN_KEEPALIVE void vt_audio_prepare(uint32_t rate) { plat::audio::Prepare(rate); }

// One forwarded call, its fields as audio::Call holds them; `t` in
// microseconds of the game's time line.
EMSCRIPTEN_KEEPALIVE void vt_audio_call(int op, double t, int reg, int value, int mode, uint32_t divisor,
                                        int gate, int data, uint32_t rate, uint32_t frames, int steady) {
    plat::audio::Call call;
    call.op = static_cast<plat::audio::Call::Op>(op);
    call.t = static_cast<uint64_t>(t);
    call.reg = static_cast<uint8_t>(reg);
    call.value = static_cast<uint8_t>(value);
    call.spk = {.mode = static_cast<uint8_t>(mode), .divisor = divisor, .gate = gate != 0, .data = data != 0};
    call.rate = rate;
    call.frames = frames;
    call.steady = steady != 0;
    plat::audio::Apply(call);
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
