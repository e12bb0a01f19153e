// SPDX-License-Identifier: GPL-2.0-or-later
// laser.h - the laser shot with its beams, hit test, blast and crater.
#pragma once

#include <cstdint>

// One whole shot at (AimX + 19, AimY + 19): beams, hit test, blast on a hit, crater, target
// redrawn. A hit sets NewTarget, ShotHit, BlastX/BlastY and counts TargetsLeft down.
// Returns in CopyPut, solid 1-pixel lines, fill EmptyFill with colour 1.
void FireLaser();
// Eight-pointed star on (cx, cy) reaching 2 x size along both axes, outlined and filled in colour.
void DrawBlast(int16_t cx, int16_t cy, int16_t size, int16_t colour);
