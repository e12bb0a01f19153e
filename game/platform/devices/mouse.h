// SPDX-License-Identifier: GPL-2.0-or-later
// mouse.h - the pointing device as the mouse driver sees it: position on the
// 640 x 480 surface and the buttons, fed by the hub from host input.
#pragma once

#include <cstdint>

namespace plat::mouse {

// Power-on state: centred, no button down.
void Reset();
// The pointer moved to (x, y); clamped to the surface.
void Move(int x, int y);
// A button (bit 0 left, 1 right, 2 middle) went down or up at time `now`.
// A press reads as held for at least `hold` microseconds.
void Button(uint8_t bit, bool down, uint64_t now, uint64_t hold);
// The buttons as read at time `now`: bit 0 left, 1 right, 2 middle.
uint16_t Buttons(uint64_t now);
// When the buttons' reading next changes with no new input (a short press's
// hold running out), if later than `now`; UINT64_MAX when it does not.
uint64_t NextChange(uint64_t now);
int X();
int Y();

}  // namespace plat::mouse
