// keymap.h - what a PC keyboard sends in scan code set 1 for a host key.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>

namespace plat::sdl {

// One raw key event: a set-1 byte, sent after an E0h prefix when `extended`.
struct RawKey {
    uint8_t code;
    bool extended;
};

// The raw events of one key going down or up, in the order a keyboard sends them.
struct RawKeys {
    int count = 0;
    RawKey keys[6] = {};
};

// The set-1 events a PC keyboard sends when the key at `sc` goes down (make)
// or up (break, code | 80h). `ctrl` turns Pause into Break (E0h 46h), as
// the keyboard itself does. Empty for keys a PC keyboard does not have.
RawKeys ToSet1(SDL_Scancode sc, bool down, bool ctrl);

}  // namespace plat::sdl
