// SPDX-License-Identifier: GPL-2.0-or-later
// output_sdl.h - the sound played on SDL2's audio device.
#pragma once

#include <cstdint>

#include "platform/outputs/threaded_output.h"

namespace plat {

// Makes SDL's audio output; `clock` is the back end's clock in microseconds,
// which stamps each callback.
ThreadedOutput& SdlAudioOutput(uint64_t (*clock)());
// True when SDL_AUDIODRIVER names a driver for SDL to use: the user's choice,
// which SDL's device then plays on alone.
bool SdlDriverNamed();

}  // namespace plat
