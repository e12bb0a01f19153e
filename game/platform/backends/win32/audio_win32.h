// audio_win32.h - the waveOut device that plays the modelled sound devices.
#pragma once

namespace plat::win32 {

// Opens the wave output device and starts feeding it; without a device the
// program runs silent.
void OpenAudio();
// Stops feeding the device and closes it.
void CloseAudio();

}  // namespace plat::win32
