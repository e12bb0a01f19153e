// speaker.h - channel 2 of the 8253/8254 timer (ports 42h, 43h) and the
// speaker bits of port 61h (bit 0 gates the timer, bit 1 drives the speaker).
#pragma once

#include <cstdint>

namespace plat::speaker {

struct State {
    uint8_t mode = 0;         // counting mode from the last control byte
    uint32_t divisor = 65536; // reload value; 0 written means 65536
    bool gate = false;        // port 61h bit 0
    bool data = false;        // port 61h bit 1
    // True when the speaker sounds the timer's square wave.
    bool Sounding() const { return gate && data && mode == 3; }
};

// Power-on state: speaker off, channel 2 idle.
void Reset();
void Out(uint16_t port, uint8_t value);
uint8_t In(uint16_t port);
const State& Current();

}  // namespace plat::speaker
