// SPDX-License-Identifier: GPL-2.0-or-later
// keymap.h - what a PC keyboard sends in scan code set 1 for a host key,
// and which host keys the back end keeps from the game.
#pragma once

#include <SDL_scancode.h>

#include "platform/backends/core/host_keys.h"
#include "platform/backends/core/set1.h"

namespace plat::sdl {

using backends::RawKeys;

// The set-1 events a PC keyboard sends when the key at `sc` goes down (make)
// or up (break, code | 80h). `ctrl` turns Pause into Break (E0h 46h), as
// the keyboard itself does. Empty for keys a PC keyboard does not have, and
// for Print Screen, which the BIOS takes before the keyboard buffer.
RawKeys ToSet1(SDL_Scancode sc, bool down, bool ctrl);

// What the key at `sc` is to the back end's key rule (platform/backends/core/host_keys.h).
backends::KeyKind KindOf(SDL_Scancode sc);

}  // namespace plat::sdl
