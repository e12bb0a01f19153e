// SPDX-License-Identifier: GPL-2.0-or-later
// output_web.cpp - the Web Audio output. A page's main thread runs the game
// and can be busy for longer than a sound device may wait, so the sound is
// not made here: every call of the devices and of the output's life is
// forwarded (audio::Forward), as its bytes (call_wire.h), to the page's audio
// path, vantrel-audio.wasm (audio_thread.cpp), which renders on the audio
// thread in an AudioWorklet (or, where there is none, under a
// ScriptProcessorNode). This output is the life of the page's AudioContext:
// opening resumes it, closing suspends it again, so that a page at rest costs
// the audio thread nothing. Its page side is output_web.js.
#include "platform/outputs/web/output_web.h"

#include <emscripten.h>

#include <string>

#include "platform/audio/audio.h"
#include "platform/outputs/web/call_wire.h"

extern "C" {
// Makes the page's audio path for this run of the game; 0 where the page
// has no Web Audio.
int vt_audio_remote(void);
// Hands one call to the page's audio path: the `size` bytes of an audio::Call
// (call_wire.h), which the page sends on with the others of the same wait.
void vt_audio_call(const plat::audio::Call* call, uint32_t size);
// Begins to open: 0 when there is no context to play on or the page's audio
// path did not load, 1 while the context resumes or the path loads, 2 once
// both are there.
int vt_audio_open(void);
// Where an opening stands, as vt_audio_open tells it.
int vt_audio_poll(void);
// The context's rate; 0 when the page has no Web Audio.
uint32_t vt_audio_rate(void);
// The frames the page's audio path renders at a time: the browser's own
// period on the audio thread, the ScriptProcessorNode's buffer without it.
uint32_t vt_audio_frames(void);
// Suspends the context.
void vt_audio_close(void);
// True once the context was closed or taken away.
int vt_audio_lost(void);
}

namespace plat {
namespace {

void Send(const audio::Call& c) { vt_audio_call(&c, sizeof c); }

class WebAudio final : public Output {
public:
    // From power-on the devices' calls go to the page's audio path.
    WebAudio() {
        if (vt_audio_remote()) audio::Forward(&Send);
    }
    const char* Name() const override { return "webaudio"; }
    void Open() override { phase_ = PhaseOf(vt_audio_open()); }
    Phase Poll() override {
        if (phase_ == Phase::Busy) phase_ = PhaseOf(vt_audio_poll());
        return phase_;
    }
    // The page's audio path times its renders by the context's own frames.
    Format Granted() const override { return {vt_audio_rate(), vt_audio_frames(), true}; }
    // The page's audio path renders whenever the context runs, and plays
    // once audio::Start has reached it.
    void Run() override { phase_ = Phase::Running; }
    void Close() override {
        vt_audio_close();
        phase_ = Phase::Idle;
    }
    bool Lost() override { return phase_ == Phase::Running && vt_audio_lost(); }
    std::string Why() const override {
        return "the page has had no click or key yet, its audio was closed, or its audio path did not load";
    }

private:
    static Phase PhaseOf(int state) {
        return state == 2 ? Phase::Ready : state == 1 ? Phase::Busy : Phase::Failed;
    }

    Phase phase_ = Phase::Idle;
};

}  // namespace

Output& WebAudioOutput() {
    static WebAudio output;
    return output;
}

}  // namespace plat

// The page's audio path tells how it stands after a render.
extern "C" EMSCRIPTEN_KEEPALIVE void vt_audio_reported(int chip_at_rest, double lead_us) {
    plat::audio::Reported(chip_at_rest != 0, static_cast<uint64_t>(lead_us));
}
