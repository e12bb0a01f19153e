// SPDX-License-Identifier: GPL-2.0-or-later
// game_util.h - the unit GameUtil: waits in 25 ms units, the keyboard buffer,
// numbers as text on the screen, and the two calls every sound effect is built of.
#pragma once

#include <cstdint>

// Blocks for 25 x n milliseconds, the product taken in 16 bits (Wait(2622) is 14 ms).
void Wait(uint16_t n);
// Empties the keyboard buffer without waiting.
void FlushKeys();
// Empties the buffer, then blocks until a new key is in it; the key is left there.
void WaitKey();
// Draws value as decimal text at (x, y) in the current colour and text style.
void DrawNumber(int16_t x, int16_t y, int16_t value);
// Starts the tone, or changes the pitch of the one sounding; returns at once.
void Tone(uint16_t hz);
// Stops the tone; returns at once.
void Silence();
