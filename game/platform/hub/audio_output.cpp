// SPDX-License-Identifier: GPL-2.0-or-later
// audio_output.cpp - the output's life: the audio path holds a stream from
// power-on that no output pulls, so that nothing waits on a sound device
// before the first sound. A change that sounds opens an output, trying the
// back end's outputs in their order; it stays open across the gaps between
// tones and closes once the devices have been silent for kRestUs and the
// chip's last release has faded. Every change waits on the stream's queue
// while no output runs and sounds at its own sample once one runs again,
// since the stream's time is locked afresh, the lead behind the game, at the
// output's first callback. Outputs open on threads of their own: the game's
// thread only looks at how far they are whenever it is awake, and an output
// that has not answered within kAnswerUs counts as absent for this try.
// The life's states and their transitions are life::Next's (audio_output.h).
#include "platform/hub/audio_output.h"

#include <algorithm>
#include <span>

#include "platform/audio/audio.h"
#include "platform/core/machine.h"
#include "platform/outputs/audio_log.h"
#include "platform/outputs/output.h"

namespace plat {
namespace {

// Silence after the last change before the output stops: longer than the
// gaps between the tones of a shot.
constexpr uint64_t kRestUs = 2000000;
// While the chip's release still sounds past the rest period, how often it is looked at.
constexpr uint64_t kFadeCheckUs = 100000;
// Least time between two tries of an output that failed.
constexpr uint64_t kRetryUs = 1000000;
// How often the game's thread looks at an output that is opening, or being
// readied ahead: a first sound waits for a quick open at most this much
// more. An open that takes longer is looked at less and less often.
constexpr uint64_t kOpeningCheckUs = 2000;
constexpr uint64_t kReadyingCheckUs = 20000;
constexpr uint64_t kNever = UINT64_MAX;
constexpr size_t kNone = SIZE_MAX;

struct Life {
    life::State state = life::State::Fresh;
    uint64_t tried = 0;      // host time the last try began, or failed
    uint64_t asked = 0;      // host time the output `current` was asked to open
    size_t current = kNone;  // the output opening or running
    size_t ready_index = 0;  // the output being readied ahead
};
Life g_life;

double Ms(uint64_t us) { return static_cast<double>(us) / 1e3; }
double Seconds(uint64_t us) { return static_cast<double>(us) / 1e6; }

std::span<Output* const> Outputs() { return Host().AudioOutputs(); }
Output& Current() { return *Outputs()[g_life.current]; }

void Apply(life::Event event, uint64_t now);

// Asks output `i` to open, or fails the try when there is none left.
void Try(size_t i, uint64_t now) {
    if (i >= Outputs().size()) {
        Apply(life::Event::NoneLeft, now);
        return;
    }
    g_life.current = i;
    g_life.asked = now;
    Current().Open();
}

// The output opening is Ready: the audio path starts at its format.
void Start(uint64_t now) {
    Output& out = Current();
    Output::Format f = out.Granted();
    audio::Start(f.rate, f.frames, f.steady);
    out.Run();
    audiolog::Note(
        "%s: playing at %u Hz, asked for %u frames at a time; the sound trails the game by %.1f ms "
        "before the device's own buffer (opened in %.1f ms)",
        out.Name(), f.rate, f.frames, Ms(audio::LeadUs()), Ms(now - g_life.asked));
}

// The try failed, or the output was lost: its queued changes are dropped,
// since they would all come at once when one runs again, and the next sound
// tries again.
void Silence(uint64_t now) {
    g_life.tried = now;
    g_life.current = kNone;
    audio::Lose();
    audiolog::Note("silent: every output failed; the next sound after %.1f s tries again", Seconds(kRetryUs));
}

void Readying();

// Takes a step's action, which may itself bring an event (NoneLeft, ReadyingDone).
void Do(life::Action action, uint64_t now) {
    switch (action) {
    case life::Action::None: return;
    case life::Action::ReadyFirst:
        g_life.ready_index = 0;
        Outputs()[0]->Prepare();
        Readying();
        return;
    case life::Action::Retry: audiolog::Note("trying again"); [[fallthrough]];
    case life::Action::TryFirst: g_life.tried = now; return Try(0, now);
    case life::Action::Start: return Start(now);
    case life::Action::TryNext: Current().Close(); return Try(g_life.current + 1, now);
    case life::Action::Drop: Current().Close(); return Silence(now);
    case life::Action::Silence: return Silence(now);
    case life::Action::Stop:
        Current().Close();
        g_life.current = kNone;
        return;
    }
}

// Every change of the life's state goes through life::Next.
void Apply(life::Event event, uint64_t now) {
    life::Step step = life::Next(g_life.state, event);
    if (step.next != g_life.state)
        audiolog::Note("output life: %s -> %s on %s", life::NameOf(g_life.state), life::NameOf(step.next),
                       life::NameOf(event));
    g_life.state = step.next;
    Do(step.action, now);
}

// The output opening went on far enough to look at again.
void Opening(uint64_t now) {
    Output& out = Current();
    switch (out.Poll()) {
    case Output::Phase::Ready: return Apply(life::Event::Ready, now);
    case Output::Phase::Failed: audiolog::Note("%s: failed: %s", out.Name(), out.Why().c_str()); break;
    case Output::Phase::Running: return;
    case Output::Phase::Idle:
    case Output::Phase::Busy:
        if (now < g_life.asked + Output::kAnswerUs) return;
        audiolog::Note("%s: no answer within %.1f s; counted as absent for this try", out.Name(),
                       Seconds(Output::kAnswerUs));
        break;
    }
    Apply(life::Event::GaveUp, now);
}

// Readies the outputs ahead, one at a time in their order, until one is there.
void Readying() {
    std::span<Output* const> outs = Outputs();
    while (g_life.ready_index < outs.size()) {
        Output& out = *outs[g_life.ready_index];
        Output::Phase phase = out.Poll();
        if (phase == Output::Phase::Busy) return;
        if (phase != Output::Phase::Failed) {
            audiolog::Note("%s: readied ahead", out.Name());
            break;
        }
        audiolog::Note("%s: not there: %s", out.Name(), out.Why().c_str());
        if (++g_life.ready_index < outs.size()) outs[g_life.ready_index]->Prepare();
    }
    Apply(life::Event::ReadyingDone, Now());
}

bool RestDue(uint64_t now) { return now >= audio::LastChange() + kRestUs; }

// The running output lost, or at rest long enough to stop.
void Keep(uint64_t now) {
    Output& out = Current();
    if (out.Lost()) {
        audiolog::Note("%s: lost: %s", out.Name(), out.Why().c_str());
        Apply(life::Event::Lost, now);
    } else if (!audio::Sounding() && RestDue(now) && audio::ChipAtRest()) {
        audiolog::Note("%s: stopped at rest", out.Name());
        Apply(life::Event::AtRest, now);
    }
}

}  // namespace

void ResetOutput(bool enabled) {
    g_life = Life{};
    if (!enabled) g_life.state = life::State::Off;
}

void ReadyOutputs() {
    if (Outputs().empty()) return;
    Apply(life::Event::ReadyAhead, Now());
}

void KeepOutput() {
    uint64_t now = Now();
    switch (g_life.state) {
    case life::State::Running: return Keep(now);
    case life::State::Opening: return Opening(now);
    case life::State::Readying: Readying(); break;
    default: break;
    }
    if (!audio::Sounding()) return;
    Apply(now < g_life.tried + kRetryUs ? life::Event::SoundEarly : life::Event::Sound, now);
    if (g_life.state == life::State::Opening) Opening(now);
}

uint64_t OutputWake() {
    switch (g_life.state) {
    case life::State::Running: {
        if (audio::Sounding()) return kNever;
        uint64_t rest = audio::LastChange() + kRestUs;
        return std::max(rest, Now() + kFadeCheckUs);
    }
    case life::State::Opening: {
        uint64_t now = Now();
        return now + std::max(kOpeningCheckUs, (now - g_life.asked) / 8);
    }
    case life::State::Readying: return Now() + kReadyingCheckUs;
    case life::State::Failed: return audio::Sounding() ? g_life.tried + kRetryUs : kNever;
    default: return kNever;
    }
}

namespace life {
namespace {

// No output open or under way.
Step AtRest(State state, Event event) {
    switch (event) {
    case Event::ReadyAhead:
        return state == State::Fresh ? Step{State::Readying, Action::ReadyFirst} : Step{state, Action::None};
    case Event::ReadyingDone:
        return state == State::Readying ? Step{State::Closed, Action::None} : Step{state, Action::None};
    case Event::Sound: return {State::Opening, state == State::Failed ? Action::Retry : Action::TryFirst};
    case Event::SoundEarly:
        return state == State::Failed ? Step{state, Action::None} : Step{State::Opening, Action::TryFirst};
    default: return {state, Action::None};
    }
}

template <size_t N>
const char* Named(const char* const (&names)[N], uint8_t i) {
    return i < N ? names[i] : "?";
}

}  // namespace

Step Next(State state, Event event) {
    switch (state) {
    case State::Off: return {state, Action::None};
    case State::Opening:
        if (event == Event::Ready) return {State::Running, Action::Start};
        if (event == Event::GaveUp) return {State::Opening, Action::TryNext};
        if (event == Event::NoneLeft) return {State::Failed, Action::Silence};
        return {state, Action::None};
    case State::Running:
        if (event == Event::Lost) return {State::Failed, Action::Drop};
        if (event == Event::AtRest) return {State::Closed, Action::Stop};
        return {state, Action::None};
    default: return AtRest(state, event);
    }
}

const char* NameOf(State state) {
    static const char* const kNames[] = {"Off",     "Fresh",   "Readying", "Closed",
                                         "Opening", "Running", "Failed"};
    return Named(kNames, static_cast<uint8_t>(state));
}

const char* NameOf(Event event) {
    static const char* const kNames[] = {"ReadyAhead", "ReadyingDone", "Sound", "SoundEarly", "Ready",
                                         "GaveUp",     "NoneLeft",     "Lost",  "AtRest"};
    return Named(kNames, static_cast<uint8_t>(event));
}

const char* NameOf(Action action) {
    static const char* const kNames[] = {"None",    "ReadyFirst", "TryFirst", "Retry", "Start",
                                         "TryNext", "Silence",    "Drop",     "Stop"};
    return Named(kNames, static_cast<uint8_t>(action));
}

}  // namespace life
}  // namespace plat
