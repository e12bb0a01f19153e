// SPDX-License-Identifier: GPL-2.0-or-later
// hid_keys.h - what a PC/AT keyboard sends in scan code set 1 for a key named
// by its USB HID usage (the keyboard page's numbers, which SDL's scan codes
// follow too), and which of those keys the host back ends keep from the game.
#pragma once

#include <cstdint>

#include "platform/backends/core/host_keys.h"
#include "platform/backends/core/set1.h"

namespace plat::backends {

// Usages of the keys with a rule of their own.
constexpr uint16_t kHidReturn = 40;
constexpr uint16_t kHidF12 = 69;
constexpr uint16_t kHidPrintScreen = 70;
constexpr uint16_t kHidPause = 72;
// The last usage of the keyboard page a PC keyboard has a key for (right GUI).
constexpr uint16_t kHidLast = 231;

// The set-1 events a PC keyboard sends when the key of `usage` goes down
// (make) or up (break, code | 80h). `ctrl` turns Pause into Break (E0h 46h),
// as the keyboard itself does. Empty for keys a PC keyboard does not have,
// and for Print Screen, which the BIOS takes before the keyboard buffer.
RawKeys HidToSet1(uint16_t usage, bool down, bool ctrl);

// What the key of `usage` is to the back end's key rule (host_keys.h).
KeyKind HidKind(uint16_t usage);

}  // namespace plat::backends
