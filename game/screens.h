// SPDX-License-Identifier: GPL-2.0-or-later
// screens.h - the title, prize and game-over screens.
#pragma once

// Title screen; left by the right button alone or a key, then sets up a normal
// game (30 lasers, 15 targets, a new target drawn, NewTarget 0).
void ShowTitle();
// Prize screen: the 80-second sweep with AimX as its counter (left at 5), a key,
// then 20 targets and 30 lasers on a cleared blue screen.
void ShowPrize();
// Game-over screen: waits for a key, then shows the title screen.
void ShowGameOver();
