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
    bool enabled = true;
    bool running = false;
    bool opening = false;
    bool failed = false;     // the last try failed, or the running output was lost
    uint64_t tried = 0;      // host time the last try began
    uint64_t asked = 0;      // host time the output `current` was asked to open
    size_t current = kNone;  // the output opening or running
    bool readying = false;   // an output is being readied ahead
    bool readied = false;    // the outputs were readied ahead, or a sound came first
    size_t ready_index = 0;  // the output being readied ahead
};
Life g_life;

double Ms(uint64_t us) { return static_cast<double>(us) / 1e3; }
double Seconds(uint64_t us) { return static_cast<double>(us) / 1e6; }

std::span<Output* const> Outputs() { return Host().AudioOutputs(); }
Output& Current() { return *Outputs()[g_life.current]; }

// The try failed, or the output was lost: its queued changes are dropped,
// since they would all come at once when one runs again, and the next sound
// tries again.
void Failed(uint64_t now) {
    g_life.failed = true;
    g_life.tried = now;
    g_life.opening = false;
    g_life.current = kNone;
    audio::Lose();
    audiolog::Note("silent: every output failed; the next sound after %.1f s tries again", Seconds(kRetryUs));
}

// Asks output `i` to open, or fails the try when there is none left.
void Try(size_t i, uint64_t now) {
    if (i >= Outputs().size()) {
        Failed(now);
        return;
    }
    g_life.current = i;
    g_life.opening = true;
    g_life.asked = now;
    Current().Open();
}

// The output opening went on far enough to look at again.
void Opening(uint64_t now) {
    Output& out = Current();
    switch (out.Poll()) {
    case Output::Phase::Ready: {
        Output::Format f = out.Granted();
        audio::Start(f.rate, f.frames, f.steady);
        out.Run();
        g_life.running = true;
        g_life.opening = false;
        g_life.failed = false;
        audiolog::Note(
            "%s: playing at %u Hz, asked for %u frames at a time; the sound trails the game by %.1f ms "
            "before the device's own buffer (opened in %.1f ms)",
            out.Name(), f.rate, f.frames, Ms(audio::LeadUs()), Ms(now - g_life.asked));
        return;
    }
    case Output::Phase::Failed: audiolog::Note("%s: failed: %s", out.Name(), out.Why().c_str()); break;
    case Output::Phase::Running: return;
    case Output::Phase::Idle:
    case Output::Phase::Busy:
        if (now < g_life.asked + Output::kAnswerUs) return;
        audiolog::Note("%s: no answer within %.1f s; counted as absent for this try", out.Name(),
                       Seconds(Output::kAnswerUs));
        break;
    }
    out.Close();
    Try(g_life.current + 1, now);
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
    g_life.readying = false;
}

bool RestDue(uint64_t now) { return now >= audio::LastChange() + kRestUs; }

}  // namespace

void ResetOutput(bool enabled) {
    g_life = Life{};
    g_life.enabled = enabled;
}

void ReadyOutputs() {
    if (!g_life.enabled || g_life.readied || Outputs().empty()) return;
    g_life.readied = true;
    g_life.readying = true;
    g_life.ready_index = 0;
    Outputs()[0]->Prepare();
    Readying();
}

void KeepOutput() {
    uint64_t now = Now();
    if (g_life.running) {
        Output& out = Current();
        if (out.Lost()) {
            audiolog::Note("%s: lost: %s", out.Name(), out.Why().c_str());
            out.Close();
            g_life.running = false;
            Failed(now);
        } else if (!audio::Sounding() && RestDue(now) && audio::ChipAtRest()) {
            audiolog::Note("%s: stopped at rest", out.Name());
            out.Close();
            g_life.running = false;
            g_life.current = kNone;
        }
        return;
    }
    if (g_life.opening) {
        Opening(now);
        return;
    }
    if (g_life.readying) Readying();
    if (!g_life.enabled || !audio::Sounding()) return;
    if (g_life.failed && now < g_life.tried + kRetryUs) return;
    if (g_life.failed) audiolog::Note("trying again");
    g_life.tried = now;
    g_life.readied = true;
    g_life.readying = false;
    Try(0, now);
    if (g_life.opening) Opening(now);
}

uint64_t OutputWake() {
    if (g_life.running) {
        if (audio::Sounding()) return kNever;
        uint64_t rest = audio::LastChange() + kRestUs;
        return std::max(rest, Now() + kFadeCheckUs);
    }
    if (g_life.opening) {
        uint64_t now = Now();
        return now + std::max(kOpeningCheckUs, (now - g_life.asked) / 8);
    }
    uint64_t wake = kNever;
    if (g_life.readying) wake = Now() + kReadyingCheckUs;
    if (g_life.enabled && g_life.failed && audio::Sounding()) wake = std::min(wake, g_life.tried + kRetryUs);
    return wake;
}

}  // namespace plat
