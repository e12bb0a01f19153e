// SPDX-License-Identifier: GPL-2.0-or-later
// output_pulse.cpp - the sound played straight to a PulseAudio server: a
// connection on a threaded main loop of libpulse's and a playback stream
// kept filled to kFillFrames, asked for kRequestFrames at a time. The
// server's write requests are answered on the main loop's thread from the
// audio path, each stamped with the back end's clock as it comes: one wake
// of that thread per request and nothing else. While the game waits and the
// sound until the wait's end is known, the server is asked for far fewer,
// larger requests (the long span below).
//
// The stream is made ahead of the first sound and corked while the game is
// silent (docs/DESIGN.md says why). Every wait for the server has a
// deadline, so a server that accepts and never answers counts as absent for
// the try.
//
// The stream is kept filled to kFillFrames, whatever buffer the server
// grants: the fill is what the sound trails the game by beyond the audio
// path's lead, and what is left of it when a request comes, one request
// less, is the time the request may take to be answered. What the server
// asks for beyond the fill is left unwritten. The stream never waits to
// refill after an underrun (no prebuffering): a late write then loses only
// what came too late and the sound after it stays on time, and the fill
// grows by a request for the rest of the run on PipeWire (on PulseAudio it
// cannot: Underflow says why).
#include "platform/outputs/pulse/output_pulse.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/outputs/audio_log.h"
#include "platform/outputs/pulse/pulse_span.h"

namespace plat {
namespace {

constexpr uint32_t kFrameBytes = 2 * sizeof(int16_t);
// The fill, 10.7 ms at 48 kHz, sets how far the sound trails the game past
// the audio path's own margins; the request, 2.7 ms, leaves the rest of the
// fill, 8 ms, for a request to be answered.
constexpr uint32_t kRequestFrames = 128;
constexpr uint32_t kFillFrames = 512;
// The most the fill grows to after underruns: 42.7 ms.
constexpr uint32_t kMostFrames = 2048;
// While the game waits and the sound until its wait's end is known, the
// stream is moved to a long span: requests of kLongFrames (42.7 ms), each
// answered whole with sound that follows on from the last, so that a tone
// that holds wakes the main loop's thread some 23 times a second instead of
// once a server cycle (the whole game, in the prize sweep: 52 wakes a second
// instead of 188). The server's own part of the buffer (its sink's
// latency, which it takes as half the buffer asked for less two requests)
// stays as it was, and nothing written reaches past the wait's end: the
// next change still sounds at its own sample, once the stream is back on
// its short span and locked to the clock again. When it goes there and
// back: pulse_span.h. On PipeWire the same rule keeps the latency asked of
// the graph as it was (pipewire-pulse takes the same half, and its floor of
// 256 frames holds it there), so the change of span leaves the graph's
// cycle alone and only spaces out the requests.
constexpr uint32_t kLongFrames = 2048;
// The buffer asked for: a PulseAudio server keeps part of it for its sink
// and grants the rest, so it is asked for the fill and two requests;
// PipeWire sizes its cycle by what is asked and is asked for the fill alone
// (docs/DESIGN.md has what each grants).
constexpr uint32_t kAskFrames = kFillFrames + 2 * kRequestFrames;
constexpr uint32_t kAskFramesPipeWire = kFillFrames;

// Holds a main loop's lock: its callbacks run under it.
class Locked {
public:
    explicit Locked(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~Locked() { pa_threaded_mainloop_unlock(loop_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

bool Good(pa_context_state_t state) { return PA_CONTEXT_IS_GOOD(state); }
bool Good(pa_stream_state_t state) { return PA_STREAM_IS_GOOD(state); }
bool Good(pa_operation_state_t state) { return state != PA_OPERATION_CANCELLED; }

// Lets an operation run on without being waited for.
void Forget(pa_operation* op) {
    if (op != nullptr) pa_operation_unref(op);
}

class Pulse final : public ThreadedOutput {
public:
    Pulse(uint64_t (*clock)(), void (*favour)()) : ThreadedOutput("pulse"), clock_(clock), favour_(favour) {}

protected:
    bool ReadyAhead(Deadline deadline, Format& granted, bool& made, std::string& why) override {
        made = OpenDevice(deadline, granted, why);
        return made;
    }
    bool OpenDevice(Deadline deadline, Format& granted, std::string& why) override;
    void StartDevice() override;
    bool StopDevice(bool lost) override;
    bool DeviceLost() override { return lost_.load(std::memory_order_acquire); }
    std::string DeviceLostWhy() override {
        std::lock_guard lock(lost_m_);
        return lost_why_;
    }

private:
    bool Connect(Deadline deadline, std::string& why);
    void Lose(std::string why);
    bool MakeStream(Deadline deadline, Format& granted, std::string& why);
    void Release();
    // Waits, under the lock, while the state `get` reads is on its way to
    // `ready`; false, with the reason, once it failed or the deadline passed.
    template <class Get, class State>
    bool WaitReady(Deadline deadline, Get get, State ready, std::string& why);
    std::string Error() const { return pa_strerror(pa_context_errno(context_)); }
    pa_buffer_attr Attr(uint32_t frames) const;

    static void ContextState(pa_context* c, void* self);
    static void StreamState(pa_stream* s, void* self);
    static void Write(pa_stream* s, size_t bytes, void* self);
    static void SpanSet(pa_stream* s, int success, void* self);
    // Moves the stream to its long span or back, as far as `known` frames of
    // sound are known past what was written.
    void Span(size_t known);
    void AskSpan(bool long_span);
    // The spans' sizes, from the short span's buffer as asked for.
    pulse_span::Sizes SpanSizes() const {
        return {short_attr_.tlength / kFrameBytes, short_attr_.minreq / kFrameBytes, kLongFrames};
    }
    static void Underflow(pa_stream* s, void* self);
    // For the audio log: notes a request that came once the sound written
    // by the last answer had all but played out.
    void NoteLate(uint64_t now, size_t held, size_t filled);
    static void TimedOut(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void ServerInfo(pa_context*, const pa_server_info* info, void* self);

    uint64_t (*const clock_)();
    void (*const favour_)();
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::atomic<bool> lost_{false};  // the connection or the stream failed
    // Why, as the first state callback to see it told it: written on the
    // main loop's thread, read on the game's.
    std::mutex lost_m_;
    std::string lost_why_;
    // Under the lock.
    bool timed_out_ = false;
    bool favoured_ = false;  // the main loop's thread was favoured
    bool pipewire_ = false;  // the server is PipeWire's
    uint32_t request_frames_ = kRequestFrames;
    uint32_t buffer_frames_ = kFillFrames;  // the buffer the server granted
    uint32_t fill_frames_ = kFillFrames;
    // The short span's buffer as asked for: at the start, or grown after underruns.
    pa_buffer_attr short_attr_{};
    bool long_ = false;       // the server has the long span
    bool switching_ = false;  // a change of span is on its way to the server
    // For the audio log: when the last answer was written, and until when
    // the server then had sound (0 before the first answer of a run).
    uint64_t answered_us_ = 0;
    uint64_t sound_until_us_ = 0;
};

void Pulse::ContextState(pa_context* c, void* self) {
    auto* p = static_cast<Pulse*>(self);
    pa_context_state_t state = pa_context_get_state(c);
    if (!Good(state)) p->Lose(PulseLostWhy(false, state == PA_CONTEXT_FAILED, pa_context_errno(c)));
    pa_threaded_mainloop_signal(p->loop_, 0);
}

void Pulse::StreamState(pa_stream* s, void* self) {
    auto* p = static_cast<Pulse*>(self);
    pa_stream_state_t state = pa_stream_get_state(s);
    if (!Good(state))
        p->Lose(PulseLostWhy(true, state == PA_STREAM_FAILED, pa_context_errno(pa_stream_get_context(s))));
    pa_threaded_mainloop_signal(p->loop_, 0);
}

// A server that goes away fails the connection first and its streams after
// it: the first reason is the one told.
void Pulse::Lose(std::string why) {
    std::lock_guard lock(lost_m_);
    if (lost_.load(std::memory_order_relaxed)) return;
    lost_why_ = std::move(why);
    lost_.store(true, std::memory_order_release);
}

void Pulse::ServerInfo(pa_context*, const pa_server_info* info, void* self) {
    auto* p = static_cast<Pulse*>(self);
    p->pipewire_ =
        info != nullptr && info->server_name != nullptr && std::strstr(info->server_name, "PipeWire");
    pa_threaded_mainloop_signal(p->loop_, 0);
}

void Pulse::TimedOut(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    auto* p = static_cast<Pulse*>(self);
    p->timed_out_ = true;
    pa_threaded_mainloop_signal(p->loop_, 0);
}

// A request while the game is silent stays pending: the stream is corked,
// and what it asks for is written once it plays again.
void Pulse::Write(pa_stream* s, size_t bytes, void* self) {
    auto* p = static_cast<Pulse*>(self);
    if (!p->gate_.IsOpen()) return;
    // The first request answered on the main loop's own thread (the first
    // write of a run is made where the stream is uncorked).
    if (!p->favoured_ && pa_threaded_mainloop_in_thread(p->loop_)) {
        p->favoured_ = true;
        p->favour_();
    }
    // What the server still holds: its buffer less what it asks for.
    const pa_buffer_attr* attr = pa_stream_get_buffer_attr(s);
    size_t buffer = attr != nullptr ? attr->tlength / kFrameBytes : p->buffer_frames_;
    size_t asked = bytes / kFrameBytes;
    size_t held = buffer > asked ? buffer - asked : 0;
    // On the short span the stream is kept to the fill, its time locked to
    // the clock at each request, and what the server asks for beyond the
    // fill stays asked for. On the long span each request is answered
    // whole, with the sound that follows on from the last written: one
    // answered in part would leave the rest asked for, and the server, which
    // counts it as on its way, would ask for no more until it had played
    // out what it holds, short span or long. The stream leaves the long span
    // while two more requests are known (pulse_span.h); only a round trip
    // later than both makes a request reach past the known sound, and its
    // frames there are made as the sound holds: a change due among them
    // sounds that much late, and nothing runs dry.
    size_t frames = p->long_ ? 0 : p->fill_frames_ - std::min<size_t>(p->fill_frames_, held);
    size_t most = p->long_ ? asked : frames;
    if (most == 0) return;
    bytes = most * kFrameBytes;
    void* data = nullptr;
    if (pa_stream_begin_write(s, &data, &bytes) < 0 || data == nullptr) return;
    most = std::min(most, bytes / kFrameBytes);
    size_t known = 0;
    uint64_t now = p->clock_();
    size_t filled =
        p->gate_.PullAhead(static_cast<int16_t*>(data), std::min(frames, most), most, now, known, p->long_);
    if (filled == 0) {
        pa_stream_cancel_write(s);
        return;
    }
    pa_stream_write(s, data, filled * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE);
    if (audiolog::Enabled()) p->NoteLate(now, held, filled);
    p->Span(filled < asked && p->long_ ? 0 : known);
}

void Pulse::NoteLate(uint64_t now, size_t held, size_t filled) {
    // The server asks again well before what it holds runs out: a request
    // that comes within a millisecond of that, or after it, was held up on
    // the way (the server's main thread or this one, on a busy machine).
    constexpr uint64_t kCloseUs = 1000;
    if (answered_us_ != 0 && now + kCloseUs > sound_until_us_)
        audiolog::Note(
            "pulse: a request came %.1f ms after the last answer, %.1f ms %s its sound ran out (%s span)",
            static_cast<double>(now - answered_us_) / 1000.0,
            std::abs(static_cast<double>(now) - static_cast<double>(sound_until_us_)) / 1000.0,
            now > sound_until_us_ ? "after" : "before", long_ ? "long" : "short");
    answered_us_ = now;
    sound_until_us_ = now + (held + filled) * 1000000u / kRate;
}

void Pulse::Span(size_t known) {
    if (switching_) return;
    bool want = pulse_span::WantLong(long_, known, SpanSizes());
    if (want != long_) AskSpan(want);
}

void Pulse::AskSpan(bool long_span) {
    pa_buffer_attr attr = short_attr_;
    if (long_span) {
        attr.minreq = kLongFrames * kFrameBytes;
        attr.tlength = static_cast<uint32_t>(pulse_span::LongBuffer(SpanSizes())) * kFrameBytes;
    }
    switching_ = true;
    pa_operation* op = pa_stream_set_buffer_attr(stream_, &attr, SpanSet, this);
    if (op == nullptr) {
        switching_ = false;
        return;
    }
    pa_operation_unref(op);
}

void Pulse::SpanSet(pa_stream* s, int success, void* self) {
    auto* p = static_cast<Pulse*>(self);
    p->switching_ = false;
    const pa_buffer_attr* got = pa_stream_get_buffer_attr(s);
    if (!success || got == nullptr) return;
    p->long_ = got->minreq / kFrameBytes >= kLongFrames;
    audiolog::Note("pulse: on the %s span: a buffer of %u frames, %u asked for at a time",
                   p->long_ ? "long" : "short", got->tlength / kFrameBytes, got->minreq / kFrameBytes);
}

void Pulse::Underflow(pa_stream* s, void* self) {
    auto* p = static_cast<Pulse*>(self);
    // Running dry as the output stops at rest is no underrun.
    if (!p->gate_.IsOpen()) return;
    // A PulseAudio server grants a larger buffer by halves: of a buffer
    // asked for 640 frames it keeps 192 for its sink and grants 448, and its
    // sink then takes the stream's sound in blocks of 192. The fill kept
    // past that grant makes each answer longer than the audio path's lead
    // allows for (PulseAudio 16: the tones' onsets a millisecond off, against
    // hundredths before), and the time left to answer is no longer: the
    // fill stays as it was granted.
    if (!p->pipewire_) {
        audiolog::Note("pulse: underrun; the fill stays at %u frames on PulseAudio", p->fill_frames_);
        return;
    }
    if (p->fill_frames_ + p->request_frames_ > kMostFrames) {
        audiolog::Note("pulse: underrun; the fill stays at %u frames", p->fill_frames_);
        return;
    }
    p->fill_frames_ += p->request_frames_;
    if (p->fill_frames_ > p->buffer_frames_) {
        // Asked for now on the short span, or when the stream comes back to it.
        p->short_attr_ = p->Attr(p->fill_frames_);
        if (!p->long_ && !p->switching_)
            Forget(pa_stream_set_buffer_attr(s, &p->short_attr_, nullptr, nullptr));
        p->buffer_frames_ = p->fill_frames_;
    }
    audiolog::Note("pulse: underrun; the fill grows to %u frames", p->fill_frames_);
}

pa_buffer_attr Pulse::Attr(uint32_t frames) const {
    pa_buffer_attr attr{};
    attr.maxlength = UINT32_MAX;
    attr.tlength = frames * kFrameBytes;
    attr.prebuf = 0;
    attr.minreq = request_frames_ * kFrameBytes;
    attr.fragsize = UINT32_MAX;
    return attr;
}

template <class Get, class State>
bool Pulse::WaitReady(Deadline deadline, Get get, State ready, std::string& why) {
    using namespace std::chrono;
    auto left = duration_cast<microseconds>(deadline - steady_clock::now()).count();
    timed_out_ = false;
    pa_time_event* timer = pa_context_rttime_new(
        context_, pa_rtclock_now() + static_cast<pa_usec_t>(std::max<int64_t>(left, 0)), TimedOut, this);
    bool ok = false;
    for (;;) {
        State state = get();
        if (state == ready) {
            ok = true;
            break;
        }
        if (!Good(state)) {
            why = Error();
            break;
        }
        if (timed_out_) {
            why = "the server did not answer within " + std::to_string(kAnswerUs / 1000) + " ms";
            break;
        }
        pa_threaded_mainloop_wait(loop_);
    }
    if (timer != nullptr) pa_threaded_mainloop_get_api(loop_)->time_free(timer);
    return ok;
}

bool Pulse::Connect(Deadline deadline, std::string& why) {
    {
        std::lock_guard lost(lost_m_);
        lost_why_.clear();
        lost_.store(false, std::memory_order_relaxed);
    }
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) {
        why = "no main loop";
        return false;
    }
    pa_threaded_mainloop_set_name(loop_, "VantrelAudio");
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Vantrel");
    if (context_ == nullptr || pa_threaded_mainloop_start(loop_) < 0) {
        why = "no client context";
        return false;
    }
    Locked lock(loop_);
    pa_context_set_state_callback(context_, ContextState, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        why = Error();
        return false;
    }
    auto context_state = [this] { return pa_context_get_state(context_); };
    if (!WaitReady(deadline, context_state, PA_CONTEXT_READY, why)) return false;
    pipewire_ = false;
    pa_operation* op = pa_context_get_server_info(context_, ServerInfo, this);
    if (op == nullptr) return true;
    auto operation_state = [op] { return pa_operation_get_state(op); };
    bool told = WaitReady(deadline, operation_state, PA_OPERATION_DONE, why);
    pa_operation_unref(op);
    return told;
}

bool Pulse::MakeStream(Deadline deadline, Format& granted, std::string& why) {
    const pa_sample_spec spec{PA_SAMPLE_S16NE, kRate, 2};
    Locked lock(loop_);
    request_frames_ = kRequestFrames;
    fill_frames_ = kFillFrames;
    favoured_ = false;
    long_ = false;
    switching_ = false;
    pa_buffer_attr attr = Attr(pipewire_ ? kAskFramesPipeWire : kAskFrames);
    short_attr_ = attr;
    stream_ = pa_stream_new(context_, "Vantrel", &spec, nullptr);
    if (stream_ == nullptr) {
        why = Error();
        return false;
    }
    pa_stream_set_state_callback(stream_, StreamState, this);
    auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    auto stream_state = [this] { return pa_stream_get_state(stream_); };
    if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0 ||
        !WaitReady(deadline, stream_state, PA_STREAM_READY, why)) {
        if (why.empty()) why = Error();
        return false;
    }
    // A server may ask for more at a time than was wished for (a sink of a
    // long latency does): the audio path's lead is set by what it grants.
    const pa_buffer_attr* got = pa_stream_get_buffer_attr(stream_);
    if (got != nullptr) {
        request_frames_ = std::max(got->minreq / kFrameBytes, kRequestFrames);
        buffer_frames_ = got->tlength / kFrameBytes;
        fill_frames_ = std::min(std::max(kFillFrames, 2 * request_frames_), buffer_frames_);
    }
    granted = {kRate, request_frames_};
    pa_stream_set_write_callback(stream_, Write, this);
    pa_stream_set_underflow_callback(stream_, Underflow, this);
    audiolog::Note("pulse: stream ready on %s%s: a buffer of %u frames, filled to %u, %u asked for at a time",
                   pa_context_get_server(context_), pipewire_ ? " (PipeWire)" : "", buffer_frames_,
                   fill_frames_, request_frames_);
    return true;
}

bool Pulse::OpenDevice(Deadline deadline, Format& granted, std::string& why) {
    Release();
    if (Connect(deadline, why) && MakeStream(deadline, granted, why)) return true;
    Release();
    return false;
}

void Pulse::StartDevice() {
    Locked lock(loop_);
    answered_us_ = 0;
    // What the server asked for while the stream was corked is written
    // before it plays, so that it starts with a full buffer.
    size_t asked = pa_stream_writable_size(stream_);
    if (asked != static_cast<size_t>(-1) && asked > 0) Write(stream_, asked, this);
    Forget(pa_stream_cork(stream_, 0, nullptr, nullptr));
}

bool Pulse::StopDevice(bool lost) {
    if (lost || stream_ == nullptr) {
        Release();
        return false;
    }
    Locked lock(loop_);
    // Corked, the stream keeps its place on the server at no cost; what it
    // still holds is the silence after the last sound.
    Forget(pa_stream_cork(stream_, 1, nullptr, nullptr));
    Forget(pa_stream_flush(stream_, nullptr, nullptr));
    // The next sound starts on the short span.
    if (long_ || switching_) AskSpan(false);
    return true;
}

void Pulse::Release() {
    if (loop_ == nullptr) return;
    // With the main loop stopped no callback runs any more.
    pa_threaded_mainloop_stop(loop_);
    if (stream_ != nullptr) {
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
    if (context_ != nullptr) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_threaded_mainloop_free(loop_);
    stream_ = nullptr;
    context_ = nullptr;
    loop_ = nullptr;
}

}  // namespace

std::string PulseLostWhy(bool stream, bool failed, int error) {
    std::string why = stream ? "the stream" : "the connection";
    why += failed ? " failed" : (stream ? " was ended" : " was closed");
    if (error != PA_OK) why.append(": ").append(pa_strerror(error));
    return why;
}

ThreadedOutput& PulseOutput(uint64_t (*clock)(), void (*favour)()) {
    static Pulse output(clock, favour);
    return output;
}

}  // namespace plat
