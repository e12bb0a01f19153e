// audio_sdl.h - the SDL2 audio device that plays the modelled sound devices.
#pragma once

namespace plat::sdl {

// Opens the audio device if there is one; without one the program runs silent.
void OpenAudio();
// Stops and closes the audio device.
void CloseAudio();

}  // namespace plat::sdl
