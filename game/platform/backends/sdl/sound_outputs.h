// SPDX-License-Identifier: GPL-2.0-or-later
// sound_outputs.h - the sound outputs of the Linux hosts (the SDL and the
// Wayland back ends alike), in the order the hub tries them, and their close
// at the program's end.
#pragma once

#include <span>
#include <vector>

namespace plat {
class Output;
}

namespace plat::sdl {

// A PulseAudio server (PipeWire's too) on a stream of the game's own, else
// SDL's audio device; SDL's alone when SDL_AUDIODRIVER names its driver. The
// thread that answers the sound server is favoured as SDL favours its own
// audio thread (through the desktop's RealtimeKit where it has one).
std::vector<Output*> SoundOutputs();

// Closes them at the program's end. SDL's audio driver is left to the
// process's end while a device of its own is still being waited on.
void CloseSoundOutputs(std::span<Output* const> outputs);

}  // namespace plat::sdl
