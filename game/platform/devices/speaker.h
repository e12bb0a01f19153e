// SPDX-License-Identifier: GPL-2.0-or-later
// speaker.h - channel 2 of the 8253/8254 timer (ports 42h, 43h) and the
// speaker bits of port 61h (bit 0 gates the timer, bit 1 drives the speaker).
#pragma once

#include <cstdint>

#include "platform/audio/speaker_state.h"

namespace plat::speaker {

using State = audio::SpeakerState;

// Power-on state: speaker off, channel 2 idle.
void Reset();
void Out(uint16_t port, uint8_t value);
uint8_t In(uint16_t port);
const State& Current();

}  // namespace plat::speaker
