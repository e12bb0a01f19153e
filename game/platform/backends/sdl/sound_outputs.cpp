// SPDX-License-Identifier: GPL-2.0-or-later
// sound_outputs.cpp - the Linux hosts' sound outputs: the PulseAudio stream,
// then SDL's audio device.
#include "platform/backends/sdl/sound_outputs.h"

#include <SDL.h>

#include "platform/backends/sdl/steady_clock.h"
#include "platform/outputs/pulse/output_pulse.h"
#include "platform/outputs/sdl/output_sdl.h"

namespace plat::sdl {

std::vector<Output*> SoundOutputs() {
    std::vector<Output*> outputs;
    if (!SdlDriverNamed())
        outputs.push_back(
            &PulseOutput(SteadyUs, [] { SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL); }));
    outputs.push_back(&SdlAudioOutput(SteadyUs));
    return outputs;
}

void CloseSoundOutputs(std::span<Output* const> outputs) {
    if (CloseAll(outputs)) SDL_AudioQuit();
}

}  // namespace plat::sdl
