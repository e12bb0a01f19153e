// SPDX-License-Identifier: GPL-2.0-or-later
// audio_win32.h - the waveOut device that plays the modelled sound devices.
#pragma once

namespace plat::win32 {

// Builds the audio path's tables on a thread of its own, once, so that the
// first OpenAudio does not wait for them.
void PrepareAudio();
// Opens the wave output device and starts feeding it; false when there is
// none, and the program runs silent.
bool OpenAudio();
// Stops feeding the device at once and closes it on a thread of its own.
void CloseAudio();
// True once the device refused a buffer: it has failed or been removed.
bool AudioLost();

}  // namespace plat::win32
