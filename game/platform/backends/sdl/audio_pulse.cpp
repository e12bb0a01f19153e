// SPDX-License-Identifier: GPL-2.0-or-later
// audio_pulse.cpp - the sound played straight to a PulseAudio server: while
// the output is open, a connection on a threaded main loop of libpulse's and
// a playback stream whose buffer the server keeps at two requests of
// `frames` frames. The server's write requests are answered on the main
// loop's thread from the audio path's pull API, each stamped with the back
// end's clock as it comes: one wake of that thread per request and nothing
// else, where SDL's audio thread on top of the same library woke four times
// per callback. Connecting takes about a millisecond, so nothing is kept
// between runs of the output, and a server that went away and came back is
// simply connected to afresh.
#include "platform/backends/sdl/audio_pulse.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>

#include "platform/audio/audio.h"
#include "platform/backends/sdl/steady_clock.h"

namespace plat::sdl::pulse {
namespace {

constexpr uint32_t kFrameBytes = 2 * sizeof(int16_t);

pa_threaded_mainloop* g_loop = nullptr;
pa_context* g_context = nullptr;
pa_stream* g_stream = nullptr;
std::atomic<bool> g_lost{false};  // the connection or the stream failed

// Holds the main loop's lock: its callbacks run under it.
class Locked {
public:
    Locked() { pa_threaded_mainloop_lock(g_loop); }
    ~Locked() { pa_threaded_mainloop_unlock(g_loop); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

bool Good(pa_context_state_t state) { return PA_CONTEXT_IS_GOOD(state); }
bool Good(pa_stream_state_t state) { return PA_STREAM_IS_GOOD(state); }

void ContextState(pa_context* c, void*) {
    if (!Good(pa_context_get_state(c))) g_lost.store(true, std::memory_order_release);
    pa_threaded_mainloop_signal(g_loop, 0);
}

void StreamState(pa_stream* s, void*) {
    if (!Good(pa_stream_get_state(s))) g_lost.store(true, std::memory_order_release);
    pa_threaded_mainloop_signal(g_loop, 0);
}

void Write(pa_stream* s, size_t bytes, void*) {
    void* data = nullptr;
    if (pa_stream_begin_write(s, &data, &bytes) < 0 || data == nullptr) return;
    size_t frames = bytes / kFrameBytes;
    audio::Pull(static_cast<int16_t*>(data), frames, SteadyUs());
    pa_stream_write(s, data, frames * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE);
}

// Waits, under the lock, while the state `get` reads is on its way to
// `ready`; false once it failed.
template <class Get, class State>
bool WaitReady(Get get, State ready) {
    for (;;) {
        State state = get();
        if (state == ready) return true;
        if (!Good(state)) return false;
        pa_threaded_mainloop_wait(g_loop);
    }
}

// Connects on a main loop of its own; false, with nothing left, when no server answers.
bool Connect() {
    g_lost.store(false, std::memory_order_relaxed);
    g_loop = pa_threaded_mainloop_new();
    if (g_loop == nullptr) return false;
    pa_threaded_mainloop_set_name(g_loop, "VantrelAudio");
    g_context = pa_context_new(pa_threaded_mainloop_get_api(g_loop), "Vantrel");
    bool ready = false;
    if (g_context != nullptr && pa_threaded_mainloop_start(g_loop) >= 0) {
        Locked lock;
        pa_context_set_state_callback(g_context, ContextState, nullptr);
        ready = pa_context_connect(g_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
                WaitReady([] { return pa_context_get_state(g_context); }, PA_CONTEXT_READY);
    }
    if (!ready) Release();
    return ready;
}

}  // namespace

bool Answers() {
    bool answers = Connect();
    Release();
    return answers;
}

bool Open(uint32_t rate, uint32_t frames) {
    if (!Connect()) return false;
    const pa_sample_spec spec{PA_SAMPLE_S16NE, rate, 2};
    pa_buffer_attr attr{};
    attr.maxlength = UINT32_MAX;
    attr.tlength = 2 * frames * kFrameBytes;
    attr.prebuf = UINT32_MAX;
    attr.minreq = frames * kFrameBytes;
    attr.fragsize = UINT32_MAX;
    bool ready = false;
    {
        Locked lock;
        g_stream = pa_stream_new(g_context, "Vantrel", &spec, nullptr);
        if (g_stream != nullptr) {
            pa_stream_set_state_callback(g_stream, StreamState, nullptr);
            ready = pa_stream_connect_playback(g_stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                               nullptr) >= 0 &&
                    WaitReady([] { return pa_stream_get_state(g_stream); }, PA_STREAM_READY);
        }
        if (ready) {
            // A server may ask for more at a time than was wished for (a
            // sink of a long latency does): the audio path's lead is set by
            // what it grants. What it asked for while the stream got ready
            // is written at once.
            const pa_buffer_attr* granted = pa_stream_get_buffer_attr(g_stream);
            uint32_t request = granted != nullptr ? granted->minreq / kFrameBytes : frames;
            audio::Start(rate, std::max(request, frames));
            pa_stream_set_write_callback(g_stream, Write, nullptr);
            size_t asked = pa_stream_writable_size(g_stream);
            if (asked != static_cast<size_t>(-1) && asked > 0) Write(g_stream, asked, nullptr);
        }
    }
    if (!ready) Release();
    return ready;
}

void Stop() {
    if (g_stream == nullptr) return;
    Locked lock;
    pa_stream_set_write_callback(g_stream, nullptr, nullptr);
}

void Release() {
    if (g_loop == nullptr) return;
    // With the main loop stopped no callback runs any more.
    pa_threaded_mainloop_stop(g_loop);
    if (g_stream != nullptr) {
        pa_stream_disconnect(g_stream);
        pa_stream_unref(g_stream);
    }
    if (g_context != nullptr) {
        pa_context_disconnect(g_context);
        pa_context_unref(g_context);
    }
    pa_threaded_mainloop_free(g_loop);
    g_stream = nullptr;
    g_context = nullptr;
    g_loop = nullptr;
}

bool Lost() { return g_lost.load(std::memory_order_acquire); }

}  // namespace plat::sdl::pulse
