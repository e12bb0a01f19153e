// SPDX-License-Identifier: GPL-2.0-or-later
// game_state.h - the game's whole state: plain global variables shared by
// the main program's procedures, as the game keeps them for the whole run.
#pragma once

#include <cstdint>
#include <string>

extern int16_t GraphDriver;  // 0 (detect) handed to InitGraph, the driver it chose after
extern int16_t GraphMode;    // mode handed to and returned by InitGraph
extern int16_t AimX;         // mouse x as last read: left edge of the 40 x 40 aim box
extern int16_t AimY;         // mouse y as last read: top edge of the aim box
extern int16_t TargetX;      // current target's reference point
extern int16_t TargetY;
extern uint16_t TargetKind;      // 1 aeroplane, 2 boat, 3 helicopter, 4 truck
extern int16_t LasersLeft;       // shots left in the current game
extern int16_t TargetsLeft;      // targets still to hit in the current game
extern int16_t BlastPitch;       // tone counter of the blast
extern int16_t BlastX;           // AimX at the last hit
extern int16_t BlastY;           // AimY at the last hit
extern uint8_t NewTarget;        // 1 after a hit: wipe the blast and place a new target
extern uint8_t ShotHit;          // 1 after a hit: the inner loop ends after this pass
extern void* BottomMarkerImage;  // saved bottom aim marker, 39 x 24 pixels
extern void* RightMarkerImage;   // saved right aim marker, 24 x 41 pixels
extern std::string AimXText;     // status line text of AimX + 19
extern std::string AimYText;     // status line text of AimY + 19

// Sets every field back to zero, empty or null, as at program start (tests use this).
void ResetGameState();
