// SPDX-License-Identifier: GPL-2.0-or-later
// set1.h - what a PC/AT keyboard sends in scan code set 1: one key's raw
// events, and the keys whose sequences are not a plain make or break code.
// Print Screen is not among them: the BIOS's print-screen routine takes it,
// and the host back ends save a screenshot for it instead (host_keys.h).
#pragma once

#include <cstdint>

namespace plat::backends {

// One raw key event: a set-1 byte, sent after an E0h prefix when `extended`.
struct RawKey {
    uint8_t code;
    bool extended;
};

// The raw events of one key going down or up, in the order a keyboard sends them.
struct RawKeys {
    int count = 0;
    RawKey keys[6] = {};
    void Add(uint8_t code, bool extended) { keys[count++] = {code, extended}; }
    // Hands each event in order to `send` (the hub's HostKey or HostKeyTap).
    void SendTo(void (*send)(uint8_t code, bool extended)) const {
        for (int i = 0; i < count; ++i) send(keys[i].code, keys[i].extended);
    }
};

// A plain key: its make code going down, the break code (make | 80h) going up.
RawKeys PlainKey(uint8_t make, bool extended, bool down);
// Pause sends its make and break at once going down, and nothing going up.
// With Ctrl held it is Break instead (E0h 46h), as the keyboard itself does.
RawKeys PauseKey(bool down, bool ctrl);

}  // namespace plat::backends
