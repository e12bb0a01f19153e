// SPDX-License-Identifier: GPL-2.0-or-later
// targets.h - the four target pictures: aeroplane, boat, helicopter, truck.
#pragma once

#include <cstdint>

// Draws a target of kind 1-4 with its reference point at (x, y); other kinds draw nothing.
void DrawTarget(uint8_t kind, int16_t x, int16_t y);
