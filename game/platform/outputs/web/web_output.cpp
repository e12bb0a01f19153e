// SPDX-License-Identifier: GPL-2.0-or-later
// web_output.cpp - the Web Audio output. A page has no threads to spare, so
// the audio path is pulled on the page's main thread, between the game's
// waits, into a ring that an AudioWorklet plays on the audio thread (or,
// where there is no AudioWorklet, by a ScriptProcessorNode's callbacks).
// Opening resumes the page's AudioContext, which closing suspends again, so
// that a page at rest costs the audio thread nothing. The page's side is
// web_audio.js.
#include "platform/outputs/web/web_output.h"

#include <emscripten.h>

#include <string>

#include "platform/audio/audio.h"
#include "platform/outputs/pull_gate.h"

extern "C" {
// Begins to open: 0 when there is no context to play on, 1 while it resumes,
// 2 once it runs.
int vt_audio_open(void);
// Where an opening stands, as vt_audio_open tells it.
int vt_audio_poll(void);
// The context's rate; 0 when the page has no Web Audio.
uint32_t vt_audio_rate(void);
// The frames of a block: 128 on the page's ring, an AudioWorklet's block;
// 256 on a ScriptProcessorNode where the page has no AudioWorklet.
uint32_t vt_audio_frames(void);
// Starts the node, which calls vt_audio_pull for `frames` frames at a time.
void vt_audio_run(int frames);
// Stops the node and suspends the context.
void vt_audio_close(void);
// True once the context was closed or taken away.
int vt_audio_lost(void);
}

namespace plat {
namespace {

// The most frames a block holds: the ScriptProcessorNode's smallest buffer.
constexpr uint32_t kMaxFrames = 256;

class WebAudio final : public Output {
public:
    const char* Name() const override { return "webaudio"; }
    // The rate converter's tables for the context's rate, which take a
    // while to build, are built at the first moment with nothing to do.
    void Prepare() override {
        if (uint32_t rate = vt_audio_rate()) audio::Prepare(rate);
    }
    void Open() override { phase_ = PhaseOf(vt_audio_open()); }
    Phase Poll() override {
        if (phase_ == Phase::Busy) phase_ = PhaseOf(vt_audio_poll());
        return phase_;
    }
    Format Granted() const override { return {vt_audio_rate(), vt_audio_frames()}; }
    void Run() override {
        gate_.Open();
        vt_audio_run(static_cast<int>(vt_audio_frames()));
        phase_ = Phase::Running;
    }
    void Close() override {
        gate_.Close();
        vt_audio_close();
        phase_ = Phase::Idle;
    }
    bool Lost() override { return phase_ == Phase::Running && vt_audio_lost(); }
    std::string Why() const override {
        return "the page has had no click or key yet, or its audio was closed";
    }

    // The node's callback at `now_ms` on the page's clock: the next
    // `frames` frames, interleaved stereo.
    const int16_t* Pull(int frames, double now_ms) {
        gate_.PullOrSilence(buffer_, static_cast<size_t>(frames), static_cast<uint64_t>(now_ms * 1000.0));
        return buffer_;
    }

private:
    static Phase PhaseOf(int state) {
        return state == 2 ? Phase::Ready : state == 1 ? Phase::Busy : Phase::Failed;
    }

    Phase phase_ = Phase::Idle;
    PullGate gate_;
    int16_t buffer_[2 * kMaxFrames] = {};
};

WebAudio* g_output = nullptr;

}  // namespace

Output& WebAudioOutput() {
    static WebAudio output;
    g_output = &output;
    return output;
}

}  // namespace plat

extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* vt_audio_pull(int frames, double now_ms) {
    return plat::g_output->Pull(frames, now_ms);
}
