// SPDX-License-Identifier: GPL-2.0-or-later
// keyboard_reads.h - how the game last read the keyboard, told to the hub by
// the run-time's key calls and the controller's port: what a finger on the
// surface is (HostTouch) and when an on-screen key comes up (HostKeyTap).
#pragma once

#include <cstdint>

namespace plat {

// The game looks at the keyboard, before it polls: through KeyPressed or
// ReadKey (`key_calls`), or at the controller's data port (60h).
void KeyboardLook(bool key_calls);
// The game read `value` from the data port.
void DataPortRead(uint8_t value);

}  // namespace plat
