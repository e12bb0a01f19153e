// SPDX-License-Identifier: GPL-2.0-or-later
// play_loop.h - the game's main loop: one outer pass per target, one inner
// pass per mouse reading.
#pragma once

#include <cstdint>

// Runs the game for the rest of the run; Esc while the mouse is read ends the program with 0.
[[noreturn]] void PlayLoop();
// The byte the keyboard controller last delivered (1 while Esc is down); never waits.
uint8_t EscapePressed();
// Repaints the status bar with the aim point, LasersLeft and TargetsLeft.
void DrawStatusLine();
// Puts the bottom marker under AimX and clears the rest of the bottom strip.
void MoveBottomMarker();
// Puts the right marker beside AimY and clears the rest of the right strip.
void MoveRightMarker();
