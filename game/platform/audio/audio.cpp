// SPDX-License-Identifier: GPL-2.0-or-later
// audio.cpp - the audio path: stamped changes from the devices, a lock-free
// single-producer single-consumer queue to the audio thread, the chip and
// speaker synthesised on one stream at the chip's rate, converted to the
// device's rate, with the stream's time locked to the host clock at a fixed
// lead so that every change sounds at its own sample.
#include "platform/audio/audio.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <iterator>
#include <memory>

#include "platform/audio/audio_dsp.h"
#include "platform/audio/event_queue.h"
#include "platform/audio/opl_core.h"

namespace plat::audio {
namespace {

// Stream times are microseconds after the stream's origin, with 20 bits of
// fraction: a chip sample is 20.11 us, and 2^43 us of run time fit.
constexpr int kFracBits = 20;
constexpr double kFixedPerUs = static_cast<double>(int64_t{1} << kFracBits);
constexpr double kUsPerSample = 1e6 / kStreamRate;
// A chip sample's length in stream time at the nominal pace.
const int64_t kNominalDt = std::llround(kUsPerSample * kFixedPerUs);

// The speaker's level either side of rest: a square wave of the same power
// as the chip's one-channel tone of the game's instrument (RMS about 3100).
constexpr float kSpeakerAmplitude = 3100.0f;

// How late a stamp may reach the queue: the game's time runs on from the
// last wait's end while the game draws, and a host wait oversleeps a little.
// Under a millisecond in play and in the prize sweep; the rest is margin.
// A stamp later still sounds that much late, never lost.
constexpr uint64_t kStampLagUs = 1500;
// How early a callback may come against the device's steady pace.
constexpr uint64_t kCallbackJitterUs = 3000;
// Errors past this are not drift but a stall or a jump of the clock: the
// stream's time is moved at once.
constexpr int64_t kResyncUs = 40000;
// While the device settles (its first callbacks may come in a burst), a
// stream ahead of its target by more than a callback's jitter is moved back
// at once. Less is left to the pace: the first tones may already sound, as
// the output opens for them, and each move would stretch one.
constexpr int64_t kSettleUs = 500000;
// A device's first callbacks after it opens may come in a burst, or one may
// come and the next only after a stall (PulseAudio can hold a new stream for
// many periods). The stream plays silence and waits for the first callback
// that comes at least this part of a period after the one before, and locks
// its time there; when the first sound waiting is then already late, every
// change of this run of the output is delayed by as much, so that no tone is
// cut, up to kMaxStartDelayUs.
constexpr double kSteadyPart = 0.5;
constexpr uint64_t kMaxStartDelayUs = 1000000;
// Largest change of the stream's pace the drift lock makes (1000 ppm: a
// 250 ms tone stays within 0.25 ms).
constexpr double kMaxPace = 1e-3;
// Pace per microsecond of smoothed error: a 5 ms offset pulls at 500 ppm.
constexpr double kPaceGain = 1e-7;
constexpr double kErrorSmoothing = 0.02;

enum class Kind : uint8_t { Fm, Speaker, Reset };

struct Event {
    uint64_t t;
    Kind kind;
    uint8_t reg;
    uint8_t value;
    SpeakerState spk;
};

// The queue between the game's thread (producer) and the audio thread
// (consumer).
using Queue = EventQueue<Event, 8192>;

// The producer's picture of the devices, to start a stream from and to
// rebuild one whose queue overflowed.
struct Shadow {
    uint8_t fm[256] = {};
    SpeakerState spk;
    bool lost = false;  // a change was dropped: send the whole state again
};

// The consumer: everything the audio thread owns.
struct Stream {
    explicit Stream(uint32_t r) : rate(r), rs(r) {}
    uint32_t rate;
    bool live = false;
    bool starting = false;        // the device has not yet called at its pace
    bool steady = false;          // its callbacks' times come from its own frames
    uint64_t last_callback = 0;   // host time of the callback before, while starting
    uint64_t period_us = 0;       // a callback's length
    uint64_t first_sound = 0;     // stamp of the sound the output was opened for
    uint64_t start_delay_us = 0;  // added to the lead for this run of the output
    uint64_t lookahead_us = 0;    // how far the mixer and converter run ahead
    uint64_t origin = 0;          // host time of stream time 0
    bool synced = false;
    int64_t synced_at = 0;  // stream time of the first lock (us)
    int64_t gen_time = 0;   // stream time of the next chip sample
    int64_t dt = kNominalDt;
    double error_avg = 0;
    SpeakerMixer mixer{kSpeakerAmplitude};
    Resampler rs;
    OplCore core;
    bool wse = false;         // register 1 bit 5: waveform select enable
    uint8_t wave[0x16] = {};  // E0h-F5h as written
    uint16_t keyed = 0;       // channels the core has keyed on
    uint16_t keyed_off_now = 0;
    uint32_t silent_run = 0;  // chip samples in a row at the silent floor
    bool chip_rest = false;   // the core's clock stands until the next write
};

// Once every channel is keyed off and the core has put out nothing but its
// silent floor for this long, it is asked (then again after each as many
// samples) whether every envelope has ended. Then the core rests until the
// next register write: it is not stepped, so at rest the game costs no
// synthesis, and at the write it takes up the state it would have come to.
constexpr uint32_t kChipRestSamples = 4096;
// A silent operator is not quite 0: the core's sine gives 0 on the wave's
// positive half and -1 on its negative half once the envelope is fully
// down, and the phase runs on after key-off. Eighteen operators, some
// counted twice in rhythm mode, leave the output in -36..0 on a chip that
// makes no sound; anything audible swings above 0 too.
constexpr int kChipSilentFloor = -36;
bool ChipSilent(int16_t out) { return out <= 0 && out >= kChipSilentFloor; }

Queue g_queue;
Shadow g_shadow;
// Where the calls go instead, while they are forwarded.
void (*g_forward)(const Call&) = nullptr;

Call CallOf(Call::Op op) {
    Call c;
    c.op = op;
    return c;
}
std::unique_ptr<Stream> g_stream;
std::atomic<bool> g_running{false};
std::atomic<bool> g_stamped{false};
// Written by whoever renders the stream, read by the game's thread.
std::atomic<bool> g_chip_rest{true};
uint64_t g_lead_us = 0;
uint64_t g_last_change = 0;
// No change is stamped before this game time (QuietUntil): written by the
// game's thread after every change before it was queued, read by the
// renderer.
std::atomic<uint64_t> g_quiet_until{0};
// The devices' state sounded after the last change; the stamp of the change
// that made them sound after silence.
bool g_was_sounding = false;
uint64_t g_sound_from = 0;

// The threading rules, checked in debug builds. The device's thread (or a
// test, offline) renders in Pull or Render, one call at a time. Whatever
// replaces the stream or clears the queue, and so moves the consumer's side
// of it, runs on the game's thread only while neither runs: Start, Stop and
// Lose, and Hold and StartOffline through Stop.
#ifndef NDEBUG
std::atomic<bool> g_rendering{false};
#endif

// Marks a Pull or Render for as long as it runs.
struct Rendering {
#ifndef NDEBUG
    Rendering() {
        bool other = g_rendering.exchange(true, std::memory_order_acq_rel);
        assert(!other && "Pull or Render while another one runs");
    }
    ~Rendering() { g_rendering.store(false, std::memory_order_release); }
    Rendering(const Rendering&) = delete;
    Rendering& operator=(const Rendering&) = delete;
#endif
};

void AssertNotRendering() {
#ifndef NDEBUG
    assert(!g_rendering.load(std::memory_order_acquire) && "the stream changed while the device pulls");
#endif
}

constexpr size_t kSnapshotEvents = 256;

bool TimerRegister(uint8_t reg) { return reg >= 0x02 && reg <= 0x04; }

void SendSnapshot(uint64_t t) {
    g_queue.Push({t, Kind::Reset, 0, 0, {}});
    for (unsigned r = 0x01; r <= 0xF5; ++r)
        if (!TimerRegister(static_cast<uint8_t>(r)))
            g_queue.Push({t, Kind::Fm, static_cast<uint8_t>(r), g_shadow.fm[r], {}});
    g_queue.Push({t, Kind::Speaker, 0, 0, g_shadow.spk});
}

// The producer's own account of a change at `t`, kept whether the change is
// queued here or forwarded.
void Note(uint64_t t) {
    g_last_change = std::max(g_last_change, t);
    bool sounding = Sounding();
    if (sounding && !g_was_sounding) g_sound_from = t;
    g_was_sounding = sounding;
}

void Send(const Event& e) {
    Note(e.t);
    if (!g_running.load(std::memory_order_acquire)) return;
    if (g_shadow.lost) {
        // The shadow already holds this change; it goes with the whole state.
        if (g_queue.Free() < kSnapshotEvents) return;
        SendSnapshot(e.t);
        g_shadow.lost = false;
    } else if (!g_queue.Push(e)) {
        g_shadow.lost = true;
    }
    g_stamped.store(true, std::memory_order_release);
}

// Hands one register write to the core as an OPL2 takes it; false when it
// must wait for the next sample.
bool ApplyFm(Stream& s, uint8_t reg, uint8_t v) {
    if (TimerRegister(reg)) return true;  // the timers live in the chip model
    s.silent_run = 0;
    s.chip_rest = false;
    if (reg >= 0xB0 && reg <= 0xB8) {
        uint16_t bit = static_cast<uint16_t>(1u << (reg - 0xB0));
        bool on = v & 0x20;
        // The chip sees a key-on only as a change of the key bit between two
        // of its samples: a key-off and a key-on in one sample would not restart the note.
        if (on && (s.keyed_off_now & bit)) return false;
        if (!on && (s.keyed & bit)) s.keyed_off_now |= bit;
        s.keyed = static_cast<uint16_t>(on ? s.keyed | bit : s.keyed & ~bit);
    }
    if (reg == 0x01) {
        s.core.Write(reg, v);
        bool wse = v & 0x20;
        if (wse != s.wse) {
            s.wse = wse;
            for (unsigned r = 0xE0; r <= 0xF5; ++r)
                s.core.Write(static_cast<uint8_t>(r), wse ? s.wave[r - 0xE0] : 0);
        }
        return true;
    }
    if (reg >= 0xE0 && reg <= 0xF5) {
        // Without the enable the OPL2 plays sine whatever is selected.
        s.wave[reg - 0xE0] = v;
        s.core.Write(reg, s.wse ? v : 0);
        return true;
    }
    s.core.Write(reg, v);
    return true;
}

void ResetChip(Stream& s) {
    s.core.Reset();
    s.wse = false;
    std::fill(std::begin(s.wave), std::end(s.wave), uint8_t{0});
    s.keyed = 0;
    s.silent_run = 0;
    s.chip_rest = false;
}

bool ChipResting(const Stream& s) { return s.chip_rest; }

int64_t StreamTime(const Stream& s, uint64_t t) {
    // Stamps from long before the origin all count as due at once.
    int64_t us = std::max(static_cast<int64_t>(t - s.origin), -(int64_t{1} << 40));
    return us * (int64_t{1} << kFracBits);
}

// Makes one sample of the stream at the chip's rate: first every change due
// before the next sample's time, then the chip, then the mix.
float GenerateOne(Stream& s) {
    int64_t next = s.gen_time + s.dt;
    s.keyed_off_now = 0;
    while (const Event* e = g_queue.Front()) {
        int64_t et = StreamTime(s, e->t);
        if (et >= next) break;
        double frac = static_cast<double>(std::max<int64_t>(et - s.gen_time, 0)) / static_cast<double>(s.dt);
        double pos = static_cast<double>(s.mixer.Position()) + frac;
        if (e->kind == Kind::Fm) {
            if (!ApplyFm(s, e->reg, e->value)) break;
        } else if (e->kind == Kind::Speaker) {
            s.mixer.Change(pos, e->spk);
        } else {
            ResetChip(s);
            s.mixer.Change(pos, SpeakerState{});
        }
        g_queue.Pop();
    }
    float chip = 0;
    if (s.chip_rest) {
        s.core.Rest(1);
    } else {
        int16_t out = s.core.Generate();
        chip = out;
        s.silent_run = ChipSilent(out) ? s.silent_run + 1 : 0;
        if (s.keyed == 0 && s.silent_run % kChipRestSamples == 0 && s.silent_run != 0)
            s.chip_rest = s.core.AtRest();
    }
    s.gen_time = next;
    return s.mixer.Step(chip);
}

// The mixer's output trails its input by its steps' half width; those
// first outputs lie before the stream's start and are dropped.
float NextStreamSample(Stream& s) {
    for (;;) {
        bool before_start = s.mixer.Position() < SpeakerMixer::kHalfWidth;
        float y = GenerateOne(s);
        if (!before_start) return y;
    }
}

void RenderFrames(Stream& s, int16_t* out, size_t frames) {
    for (size_t k = 0; k < frames; ++k) {
        float y = s.rs.Next([&s] { return NextStreamSample(s); });
        long v = std::lrint(std::clamp(y, -32768.0f, 32767.0f));
        out[2 * k] = out[2 * k + 1] = static_cast<int16_t>(v);
    }
    g_chip_rest.store(ChipResting(s), std::memory_order_release);
}

// Stream time (us) of the next output frame.
double OutputTimeUs(const Stream& s) {
    double behind = static_cast<double>(s.mixer.Position() - SpeakerMixer::kHalfWidth) - s.rs.Position();
    return (static_cast<double>(s.gen_time) - behind * static_cast<double>(s.dt)) / kFixedPerUs;
}

// While the device starts: true for a callback that is to play silence; at
// the first one that comes at the device's pace, sets the run's delay.
bool Starting(Stream& s, uint64_t now) {
    if (!s.starting) return false;
    bool paced = s.steady || (s.last_callback != 0 && static_cast<double>(now - s.last_callback) >=
                                                          kSteadyPart * static_cast<double>(s.period_us));
    s.last_callback = now;
    if (!paced) return true;
    s.starting = false;
    // The converters run ahead of the output by their look-ahead: a change
    // due sooner than that is already late.
    uint64_t ready = now - g_lead_us + s.lookahead_us;
    uint64_t late = ready > s.first_sound ? ready - s.first_sound : 0;
    s.start_delay_us = late <= kMaxStartDelayUs ? late : 0;
    return false;
}

// Locks the stream's time to `now - lead` (and the run's delay): at once on
// the first callback, after a stall or while settling; otherwise by a slight
// change of pace.
void Lock(Stream& s, uint64_t now) {
    uint64_t target_host = now - g_lead_us - s.start_delay_us;
    if (!s.synced) {
        s.origin = target_host;
        s.gen_time = std::llround(-(OutputTimeUs(s) * kFixedPerUs) + static_cast<double>(s.gen_time));
        s.synced = true;
        s.synced_at = 0;
        return;
    }
    double error = static_cast<double>(static_cast<int64_t>(target_host - s.origin)) - OutputTimeUs(s);
    bool settling = OutputTimeUs(s) - static_cast<double>(s.synced_at) < kSettleUs;
    if (std::abs(error) > kResyncUs || (settling && error < -static_cast<double>(kCallbackJitterUs))) {
        s.gen_time += std::llround(error * kFixedPerUs);
        s.error_avg = 0;
    } else {
        s.error_avg += (error - s.error_avg) * kErrorSmoothing;
    }
    double pace = std::clamp(s.error_avg * kPaceGain, -kMaxPace, kMaxPace);
    s.dt = std::llround(kUsPerSample * (1 + pace) * kFixedPerUs);
}

void Begin(uint32_t rate, bool live) {
    Stop();
    g_stream = std::make_unique<Stream>(rate);
    Stream& s = *g_stream;
    s.live = live;
    for (unsigned r = 0x01; r <= 0xF5; ++r)
        if (!TimerRegister(static_cast<uint8_t>(r))) ApplyFm(s, static_cast<uint8_t>(r), g_shadow.fm[r]);
    s.mixer.Change(0, g_shadow.spk);
    g_queue.Clear();
    g_shadow.lost = false;
    g_chip_rest.store(ChipResting(s), std::memory_order_release);
    g_running.store(true, std::memory_order_release);
}

// A stream that no device pulled for a while goes on where it stopped: its
// time is locked afresh at the next callback, so that the changes queued
// meanwhile sound at their own samples.
void Resume(Stream& s, uint32_t rate) {
    s.live = true;
    s.start_delay_us = 0;
    s.synced = false;
    s.error_avg = 0;
    s.dt = kNominalDt;
    if (s.rate != rate) {
        s.rs = Resampler(rate);
        s.rate = rate;
    }
}

bool ChipKeyed(const Shadow& sh) {
    for (unsigned r = 0xB0; r <= 0xB8; ++r)
        if (sh.fm[r] & 0x20) return true;
    // Rhythm mode with any of its five instruments keyed.
    return (sh.fm[0xBD] & 0x20) && (sh.fm[0xBD] & 0x1F);
}

}  // namespace

void SpeakerChanged(uint64_t t, const SpeakerState& s) {
    g_shadow.spk = s;
    if (g_forward) {
        Note(t);
        Call c = CallOf(Call::Op::Speaker);
        c.t = t;
        c.spk = s;
        g_forward(c);
        return;
    }
    Send({t, Kind::Speaker, 0, 0, s});
}

void FmRegisterWritten(uint64_t t, uint8_t reg, uint8_t value) {
    // A flag reset (bit 7 of register 4) stores nothing; timers never reach the core anyway.
    g_shadow.fm[reg] = value;
    if (g_forward) {
        Note(t);
        Call c = CallOf(Call::Op::Fm);
        c.t = t;
        c.reg = reg;
        c.value = value;
        g_forward(c);
        return;
    }
    Send({t, Kind::Fm, reg, value, {}});
}

void Reset() {
    // The power-on's reset is due at once, whatever wait came before.
    g_quiet_until.store(0, std::memory_order_release);
    bool lost = g_shadow.lost;
    g_shadow = Shadow{};
    g_shadow.lost = lost;
    g_last_change = 0;
    g_was_sounding = false;
    if (g_forward) {
        g_forward(CallOf(Call::Op::Reset));
        return;
    }
    Send({0, Kind::Reset, 0, 0, {}});
}

void Hold() {
    if (g_forward) {
        g_forward(CallOf(Call::Op::Hold));
        return;
    }
    Stop();
    g_running.store(true, std::memory_order_release);
}

void Prepare(uint32_t rate) {
    SpeakerMixer mixer(0);
    Resampler rs(rate);
}

void Start(uint32_t rate, uint32_t frames, bool steady) {
    if (g_forward) {
        Call c = CallOf(Call::Op::Start);
        c.rate = rate;
        c.frames = frames;
        c.steady = steady;
        g_forward(c);
        return;
    }
    AssertNotRendering();
    if (g_running.load(std::memory_order_relaxed) && !g_shadow.lost) {
        // The stream made at the first Start begins at power-on: the queue
        // holds every change since.
        if (!g_stream) g_stream = std::make_unique<Stream>(rate);
        Resume(*g_stream, rate);
    } else {
        Begin(rate, true);
    }
    Stream& s = *g_stream;
    s.starting = true;
    s.steady = steady;
    s.last_callback = 0;
    s.period_us = uint64_t{frames} * 1000000u / rate;
    // Only a sound that waits for this output may delay it.
    s.first_sound = Sounding() ? g_sound_from : UINT64_MAX;
    s.lookahead_us = static_cast<uint64_t>((SpeakerMixer::kHalfWidth + s.rs.Lookahead()) * kUsPerSample);
    g_lead_us = s.period_us + s.lookahead_us + kStampLagUs + kCallbackJitterUs;
}

void StartOffline(uint32_t rate, uint64_t t0) {
    Begin(rate, false);
    g_stream->origin = t0;
    g_stream->synced = true;
}

void Stop() {
    if (g_forward) {
        g_forward(CallOf(Call::Op::Stop));
        return;
    }
    AssertNotRendering();
    g_running.store(false, std::memory_order_release);
    g_stream.reset();
    g_queue.Clear();
    g_chip_rest.store(true, std::memory_order_release);
}

void Lose() {
    if (g_forward) {
        g_forward(CallOf(Call::Op::Lose));
        return;
    }
    AssertNotRendering();
    g_queue.Clear();
    g_shadow.lost = true;
    // What the stream holds is stale, up to its last converted samples: a
    // silent stream takes its place, which the next change brings the
    // devices' whole state to at that change's own time.
    if (!g_stream) return;
    g_stream = std::make_unique<Stream>(g_stream->rate);
    g_chip_rest.store(ChipResting(*g_stream), std::memory_order_release);
}

void QuietUntil(uint64_t t) {
    if (t > g_quiet_until.load(std::memory_order_relaxed)) g_quiet_until.store(t, std::memory_order_release);
}

bool Sounding() { return g_shadow.spk.data || ChipKeyed(g_shadow); }

uint64_t LastChange() { return g_last_change; }

uint64_t LeadUs() { return g_lead_us; }

namespace {

// Pull's work; the stream it rendered live, at its pace, or null.
Stream* PullFrames(int16_t* out, size_t frames, uint64_t now) {
    // Nothing to play before the devices first change.
    if (!g_stamped.load(std::memory_order_acquire)) {
        std::fill(out, out + 2 * frames, int16_t{0});
        return nullptr;
    }
    Stream* s = g_running.load(std::memory_order_acquire) ? g_stream.get() : nullptr;
    if (!s) {
        std::fill(out, out + 2 * frames, int16_t{0});
        return nullptr;
    }
    if (s->live && Starting(*s, now)) {
        std::fill(out, out + 2 * frames, int16_t{0});
        return nullptr;
    }
    if (s->live) Lock(*s, now);
    RenderFrames(*s, out, frames);
    return s->live ? s : nullptr;
}

// Output frames that may still be made before a change could be due: the
// chip's samples are made ahead of the output by the converters' look-ahead,
// and each must be made after every change due before it has arrived. A
// margin covers the stream's pace and the converters' steps.
constexpr double kAheadMarginUs = 200;

size_t KnownFrames(const Stream& s) {
    uint64_t quiet = g_quiet_until.load(std::memory_order_acquire);
    // While the device settles its time is still being locked at each call.
    if (quiet == 0 || OutputTimeUs(s) - static_cast<double>(s.synced_at) < kSettleUs) return 0;
    double known_us = static_cast<double>(static_cast<int64_t>(quiet - s.origin)) -
                      static_cast<double>(s.gen_time) / kFixedPerUs - kAheadMarginUs;
    if (known_us <= 0) return 0;
    return static_cast<size_t>(known_us * static_cast<double>(s.rate) / 1e6 * (1 - 2 * kMaxPace));
}

}  // namespace

void Pull(int16_t* out, size_t frames, uint64_t now) {
    [[maybe_unused]] Rendering rendering;
    PullFrames(out, frames, now);
}

size_t PullAhead(int16_t* out, size_t frames, size_t most, uint64_t now, size_t& known, bool whole) {
    [[maybe_unused]] Rendering rendering;
    known = 0;
    Stream* s = nullptr;
    if (frames > 0) {
        s = PullFrames(out, frames, now);
    } else if (g_stamped.load(std::memory_order_acquire) && g_running.load(std::memory_order_acquire)) {
        s = g_stream.get();
        if (s != nullptr && (!s->live || s->starting || !s->synced)) s = nullptr;
        // Unlocked, the stream keeps to the device's own frames: a pace
        // that the lock set against a late call would move every sound
        // further from its time with each frame, with no lock to pull it
        // back.
        if (s != nullptr) s->dt = kNominalDt;
    }
    if (s == nullptr) {
        // No stream at its pace to go on with: a plain pull.
        if (frames == 0) {
            PullFrames(out, most, now);
            return most;
        }
        return frames;
    }
    size_t more = most > frames ? most - frames : 0;
    if (!whole) more = std::min(more, KnownFrames(*s));
    if (more > 0) RenderFrames(*s, out + 2 * frames, more);
    known = KnownFrames(*s);
    return frames + more;
}

bool ChipAtRest() { return g_chip_rest.load(std::memory_order_acquire); }

void Forward(void (*send)(const Call& call)) { g_forward = send; }

void Apply(const Call& c) {
    switch (c.op) {
    case Call::Op::Speaker: SpeakerChanged(c.t, c.spk); break;
    case Call::Op::Fm: FmRegisterWritten(c.t, c.reg, c.value); break;
    case Call::Op::Reset: Reset(); break;
    case Call::Op::Hold: Hold(); break;
    case Call::Op::Start: Start(c.rate, c.frames, c.steady); break;
    case Call::Op::Stop: Stop(); break;
    case Call::Op::Lose: Lose(); break;
    }
}

void Reported(bool chip_at_rest, uint64_t lead_us) {
    g_chip_rest.store(chip_at_rest, std::memory_order_release);
    g_lead_us = lead_us;
}

void Render(int16_t* out, size_t frames) {
    [[maybe_unused]] Rendering rendering;
    if (!g_stream) {
        std::fill(out, out + 2 * frames, int16_t{0});
        return;
    }
    RenderFrames(*g_stream, out, frames);
}

}  // namespace plat::audio
