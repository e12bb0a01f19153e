// SPDX-License-Identifier: GPL-2.0-or-later
// game_state.cpp - storage of the game's global state.
#include "game_state.h"

int16_t GraphDriver = 0;
int16_t GraphMode = 0;
int16_t AimX = 0;
int16_t AimY = 0;
int16_t TargetX = 0;
int16_t TargetY = 0;
uint16_t TargetKind = 0;
int16_t LasersLeft = 0;
int16_t TargetsLeft = 0;
int16_t BlastPitch = 0;
int16_t BlastX = 0;
int16_t BlastY = 0;
uint8_t NewTarget = 0;
uint8_t ShotHit = 0;
void* BottomMarkerImage = nullptr;
void* RightMarkerImage = nullptr;
std::string AimXText;
std::string AimYText;

void ResetGameState() {
    GraphDriver = GraphMode = 0;
    AimX = AimY = 0;
    TargetX = TargetY = 0;
    TargetKind = 0;
    LasersLeft = TargetsLeft = 0;
    BlastPitch = BlastX = BlastY = 0;
    NewTarget = ShotHit = 0;
    // The images came from GetMem, which never gives memory back.
    BottomMarkerImage = RightMarkerImage = nullptr;
    AimXText.clear();
    AimYText.clear();
}
