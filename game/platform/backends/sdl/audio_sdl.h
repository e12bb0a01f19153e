// SPDX-License-Identifier: GPL-2.0-or-later
// audio_sdl.h - the SDL2 audio device that plays the modelled sound devices.
#pragma once

namespace plat::sdl {

// Starts SDL's audio subsystem and builds the audio path's tables, once, so
// that OpenAudio later takes only the device's own time.
void PrepareAudio();
// Opens the audio device; false when there is none, and the program runs silent.
bool OpenAudio();
// Stops the callback at once and closes the device on a thread of its own.
void CloseAudio();
// True once the open device has failed or been removed.
bool AudioLost();
// Waits until a device being closed is closed; before the program ends.
void FinishAudio();

}  // namespace plat::sdl
