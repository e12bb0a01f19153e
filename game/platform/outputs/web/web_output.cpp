// SPDX-License-Identifier: GPL-2.0-or-later
// web_output.cpp - the Web Audio output. A page has no threads to spare, so
// the audio path is pulled on the page's main thread, by a ScriptProcessorNode
// of kFrames frames whose callbacks the browser makes between the game's
// waits. Opening resumes the page's AudioContext, which closing suspends
// again, so that a page at rest costs the audio thread nothing. The page's
// side is web_audio.js.
#include "platform/outputs/web/web_output.h"

#include <emscripten.h>

#include <string>

#include "platform/outputs/pull_gate.h"

extern "C" {
// Begins to open: 0 when there is no context to play on, 1 while it resumes,
// 2 once it runs.
int vt_audio_open(void);
// Where an opening stands, as vt_audio_open tells it.
int vt_audio_poll(void);
uint32_t vt_audio_rate(void);
// Starts the node, which calls vt_audio_pull for `frames` frames at a time.
void vt_audio_run(int frames);
// Stops the node and suspends the context.
void vt_audio_close(void);
// True once the context was closed or taken away.
int vt_audio_lost(void);
}

namespace plat {
namespace {

// 256 frames: the smallest buffer a ScriptProcessorNode takes.
constexpr uint32_t kFrames = 256;

class WebAudio final : public Output {
public:
    explicit WebAudio(uint64_t (*clock)()) : clock_(clock) {}
    const char* Name() const override { return "webaudio"; }
    void Open() override { phase_ = PhaseOf(vt_audio_open()); }
    Phase Poll() override {
        if (phase_ == Phase::Busy) phase_ = PhaseOf(vt_audio_poll());
        return phase_;
    }
    Format Granted() const override { return {vt_audio_rate(), kFrames}; }
    void Run() override {
        gate_.Open();
        vt_audio_run(static_cast<int>(kFrames));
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

    // The node's callback: the next `frames` frames, interleaved stereo.
    const int16_t* Pull(int frames) {
        gate_.PullOrSilence(buffer_, static_cast<size_t>(frames), clock_());
        return buffer_;
    }

private:
    static Phase PhaseOf(int state) {
        return state == 2 ? Phase::Ready : state == 1 ? Phase::Busy : Phase::Failed;
    }

    uint64_t (*const clock_)();
    Phase phase_ = Phase::Idle;
    PullGate gate_;
    int16_t buffer_[2 * kFrames] = {};
};

WebAudio* g_output = nullptr;

}  // namespace

Output& WebAudioOutput(uint64_t (*clock)()) {
    static WebAudio output(clock);
    g_output = &output;
    return output;
}

}  // namespace plat

extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* vt_audio_pull(int frames) {
    return plat::g_output->Pull(frames);
}
