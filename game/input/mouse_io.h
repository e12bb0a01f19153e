// SPDX-License-Identifier: GPL-2.0-or-later
// mouse_io.h - the unit MouseIo: the mouse through the resident driver's
// functions 0 (reset) and 3 (position and buttons). The pointer is never shown.
#pragma once

#include <cstdint>

// Resets the driver; without a mouse prints "Mouse not present ! Program halted." and halts with 1.
void MouseReset();
// The button bits now held: bit 0 left, bit 1 right, bit 2 middle.
uint16_t MouseButtons();
// The pointer's x on the 640 x 480 surface, sampled anew.
int16_t MouseX();
// The pointer's y on the 640 x 480 surface, sampled anew.
int16_t MouseY();
