// SPDX-License-Identifier: GPL-2.0-or-later
// audio_output.h - when the host's audio output runs: opened at the first
// sound on the first of the back end's outputs that answers, stopped once the
// sound devices have been at rest for a while, and tried again after a
// failure at the next sound, at most once a second.
#pragma once

#include <cstdint>

namespace plat {

// Power-on: no output open, none failed; with `enabled` false (the sound
// off) no output is ever readied or opened.
void ResetOutput(bool enabled);
// Readies the outputs ahead of the first sound, off the game's thread; at
// the first moment with nothing to do.
void ReadyOutputs();
// Opens, closes or retries the output as the sound devices' state asks;
// called by the hub whenever the game's thread is awake.
void KeepOutput();
// Host time at which KeepOutput next has something to decide without any
// new change, or UINT64_MAX.
uint64_t OutputWake();

}  // namespace plat
