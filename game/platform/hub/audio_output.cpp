// SPDX-License-Identifier: GPL-2.0-or-later
// audio_output.cpp - the output's life: the audio path holds a stream from
// power-on that no device pulls, so that nothing waits on a sound device
// before the first sound. A change that sounds opens the output; it stays
// open across the gaps between tones and closes once the devices have been
// silent for kRestUs and the chip's last release has faded. Every change
// waits on the stream's queue while the output is closed and sounds at its
// own sample once the output runs again, since the stream's time is locked
// afresh, the fixed lead behind the game, at the device's first callback.
#include "platform/hub/audio_output.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/core/machine.h"

namespace plat {
namespace {

// Silence after the last change before the output stops: longer than the
// gaps between the tones of a shot.
constexpr uint64_t kRestUs = 2000000;
// While the chip's release still sounds past the rest period, how often it is looked at.
constexpr uint64_t kFadeCheckUs = 100000;
// Least time between two tries of an output that failed.
constexpr uint64_t kRetryUs = 1000000;
constexpr uint64_t kNever = UINT64_MAX;

struct Output {
    bool enabled = true;
    bool open = false;
    bool failed = false;  // the last try failed, or the open output was lost
    uint64_t tried = 0;   // host time of the last try
};
Output g_output;

void Close() {
    Host().CloseAudio();
    g_output.open = false;
}

// The output failed: its queued changes are dropped, since they would all
// come at once when it runs again, and the next sound tries again.
void Failed(uint64_t now) {
    g_output.failed = true;
    g_output.tried = now;
    audio::Lose();
}

bool RestDue(uint64_t now) { return now >= audio::LastChange() + kRestUs; }

}  // namespace

void ResetOutput(bool enabled) {
    g_output = Output{};
    g_output.enabled = enabled;
}

void KeepOutput() {
    uint64_t now = Now();
    if (g_output.open) {
        if (Host().AudioLost()) {
            Close();
            Failed(now);
        } else if (!audio::Sounding() && RestDue(now) && audio::ChipAtRest()) {
            Close();
        }
        return;
    }
    if (!g_output.enabled || !audio::Sounding()) return;
    if (g_output.failed && now < g_output.tried + kRetryUs) return;
    g_output.tried = now;
    if (Host().OpenAudio()) {
        g_output.open = true;
        g_output.failed = false;
    } else {
        Failed(now);
    }
}

uint64_t OutputWake() {
    if (g_output.open) {
        if (audio::Sounding()) return kNever;
        uint64_t rest = audio::LastChange() + kRestUs;
        return std::max(rest, Now() + kFadeCheckUs);
    }
    if (g_output.enabled && g_output.failed && audio::Sounding()) return g_output.tried + kRetryUs;
    return kNever;
}

}  // namespace plat
