// SPDX-License-Identifier: GPL-2.0-or-later
// speaker_state.h - what can be heard of the PC speaker, as the audio path
// synthesises it.
#pragma once

#include <cstdint>

namespace plat::audio {

// What can be heard of timer channel 2 (ports 42h, 43h) and the speaker bits
// of port 61h (bit 0 gates the timer, bit 1 drives the speaker).
struct SpeakerState {
    uint8_t mode = 0;          // counting mode from the last control byte
    uint32_t divisor = 65536;  // reload value; 0 written means 65536
    bool gate = false;         // port 61h bit 0
    bool data = false;         // port 61h bit 1
    // True when the speaker sounds the timer's square wave.
    bool Sounding() const { return gate && data && mode == 3; }
};

}  // namespace plat::audio
