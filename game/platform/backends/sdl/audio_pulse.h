// SPDX-License-Identifier: GPL-2.0-or-later
// audio_pulse.h - the sound played straight to a PulseAudio server, when one answers.
#pragma once

#include <cstdint>

namespace plat::sdl::pulse {

// True when a sound server answers: connects and disconnects, which also
// readies the client library for the next connection.
bool Answers();
// Connects and opens a stream at `rate` hz that the server asks `frames`
// frames of at a time, fed from the audio path. False when no server answers
// or it refuses the stream.
bool Open(uint32_t rate, uint32_t frames);
// Stops feeding the open stream at once: once this returns, the audio path is
// no longer pulled from.
void Stop();
// Closes the stream stopped and its connection; on any thread, before the next Open.
void Release();
// True once the open stream or its connection has failed.
bool Lost();

}  // namespace plat::sdl::pulse
