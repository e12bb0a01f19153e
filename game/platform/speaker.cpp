// speaker.cpp - the timer's channel 2 and port 61h, as the PC speaker sees them.
// Every change that can be heard is handed to the audio path, stamped with the
// game's time.
#include "speaker.h"

#include "audio.h"
#include "platform.h"

namespace plat::speaker {
namespace {

struct Chan {
    State state;
    uint8_t access = 3;        // 1 low byte, 2 high byte, 3 low then high
    bool high_next = false;    // low/high flip-flop for access 3
    uint16_t pending = 0;      // low byte written, high byte awaited
    uint8_t port61_rest = 0;   // bits 2-7 of port 61h as last written
    bool read_high = false;
};
Chan C;

void Changed() { audio::SpeakerChanged(GameTime(), C.state); }

void Load(uint16_t value) {
    C.state.divisor = value == 0 ? 65536u : value;
    Changed();
}

}  // namespace

void Reset() { C = Chan{}; }
const State& Current() { return C.state; }

void Out(uint16_t port, uint8_t value) {
    if (port == 0x43) {
        if ((value >> 6) != 2) return;  // only channel 2 reaches the speaker
        uint8_t access = (value >> 4) & 3;
        if (access == 0) return;        // counter latch command: nothing to hear
        C.access = access;
        C.high_next = false;
        uint8_t mode = (value >> 1) & 7;
        if (mode > 5) mode = static_cast<uint8_t>(mode - 4);  // 6 and 7 alias 2 and 3
        C.state.mode = mode;
        Changed();
    } else if (port == 0x42) {
        if (C.access == 1) {
            Load(value);
        } else if (C.access == 2) {
            Load(static_cast<uint16_t>(value << 8));
        } else if (!C.high_next) {
            C.pending = value;
            C.high_next = true;
        } else {
            C.high_next = false;
            Load(static_cast<uint16_t>(C.pending | (value << 8)));
        }
    } else if (port == 0x61) {
        bool gate = value & 1, data = value & 2;
        C.port61_rest = value & 0xFC;
        if (gate != C.state.gate || data != C.state.data) {
            C.state.gate = gate;
            C.state.data = data;
            Changed();
        }
    }
}

uint8_t In(uint16_t port) {
    if (port == 0x61) {
        return static_cast<uint8_t>(C.port61_rest | (C.state.gate ? 1 : 0) | (C.state.data ? 2 : 0));
    }
    if (port == 0x42) {  // the counter is not modelled: read back the reload value
        uint16_t v = static_cast<uint16_t>(C.state.divisor & 0xFFFF);
        C.read_high = !C.read_high;
        return C.read_high ? static_cast<uint8_t>(v & 0xFF) : static_cast<uint8_t>(v >> 8);
    }
    return 0xFF;
}

}  // namespace plat::speaker
