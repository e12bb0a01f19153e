// SPDX-License-Identifier: GPL-2.0-or-later
// speaker.cpp - the timer's channel 2 and port 61h, as the PC speaker sees them.
// Every change that can be heard is handed to the audio path, stamped with the
// game's time.
#include "platform/devices/speaker.h"

#include "platform/audio/audio.h"
#include "platform/core/machine.h"

namespace plat::speaker {
namespace {

struct Chan {
    State state;
    uint8_t access = 3;       // 1 low byte, 2 high byte, 3 low then high
    bool high_next = false;   // low/high flip-flop for access 3
    uint16_t pending = 0;     // low byte written, high byte awaited
    uint8_t port61_rest = 0;  // bits 2-7 of port 61h as last written
    bool read_high = false;
};
Chan g_chan;

void Changed() { audio::SpeakerChanged(GameTime(), g_chan.state); }

void Load(uint16_t value) {
    g_chan.state.divisor = value == 0 ? 65536u : value;
    Changed();
}

}  // namespace

void Reset() { g_chan = Chan{}; }
const State& Current() { return g_chan.state; }

void Out(uint16_t port, uint8_t value) {
    if (port == 0x43) {
        if ((value >> 6) != 2) return;  // only channel 2 reaches the speaker
        uint8_t access = (value >> 4) & 3;
        if (access == 0) return;  // counter latch command: nothing to hear
        g_chan.access = access;
        g_chan.high_next = false;
        uint8_t mode = (value >> 1) & 7;
        if (mode > 5) mode = static_cast<uint8_t>(mode - 4);  // 6 and 7 alias 2 and 3
        g_chan.state.mode = mode;
        Changed();
    } else if (port == 0x42) {
        if (g_chan.access == 1) {
            Load(value);
        } else if (g_chan.access == 2) {
            Load(static_cast<uint16_t>(value << 8));
        } else if (!g_chan.high_next) {
            g_chan.pending = value;
            g_chan.high_next = true;
        } else {
            g_chan.high_next = false;
            Load(static_cast<uint16_t>(g_chan.pending | (value << 8)));
        }
    } else if (port == 0x61) {
        bool gate = value & 1, data = value & 2;
        g_chan.port61_rest = value & 0xFC;
        if (gate != g_chan.state.gate || data != g_chan.state.data) {
            g_chan.state.gate = gate;
            g_chan.state.data = data;
            Changed();
        }
    }
}

uint8_t In(uint16_t port) {
    if (port == 0x61) {
        return static_cast<uint8_t>(g_chan.port61_rest | (g_chan.state.gate ? 1 : 0) |
                                    (g_chan.state.data ? 2 : 0));
    }
    if (port == 0x42) {  // the counter is not modelled: read back the reload value
        uint16_t v = static_cast<uint16_t>(g_chan.state.divisor & 0xFFFF);
        g_chan.read_high = !g_chan.read_high;
        return g_chan.read_high ? static_cast<uint8_t>(v & 0xFF) : static_cast<uint8_t>(v >> 8);
    }
    return 0xFF;
}

}  // namespace plat::speaker
