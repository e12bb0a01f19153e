// SPDX-License-Identifier: GPL-2.0-or-later
// screens.cpp - the three full screens. Each clears the screen, draws stroked
// text, blocks until the player answers and sets up what follows.
#include "screens.h"

#include "game_state.h"
#include "input/game_util.h"
#include "input/mouse_io.h"
#include "platform/graphics/graph.h"
#include "platform/hub/runtime.h"
#include "targets.h"

void ShowTitle() {
    ClearViewPort();
    SetBkColor(1);
    SetColor(14);
    SetTextStyle(GothicFont, HorizDir, 9);
    OutTextXY(50, 130, "KORVATEN");
    OutTextXY(90, 230, " DUSKA");
    SetColor(12);
    SetTextStyle(SansSerifFont, HorizDir, 5);
    OutTextXY(100, 10, "Tralvenix presents");
    SetColor(7);
    SetTextStyle(SmallFont, HorizDir, 10);
    OutTextXY(1, 440, "      CONTROLS:  mouse");
    // Size 0 of the default font draws like size 1; the status line uses it.
    SetTextStyle(DefaultFont, HorizDir, 0);
    FlushKeys();
    // Only the right button alone counts; the key is left in the buffer.
    for (;;) {
        if (MouseButtons() == 2) break;
        if (KeyPressed()) break;
    }
    ClearDevice();
    SetBkColor(1);
    LasersLeft = 30;
    TargetsLeft = 15;
    TargetX = static_cast<int16_t>(Random(520) + 30);
    TargetY = static_cast<int16_t>(Random(340) + 50);
    TargetKind = static_cast<uint16_t>(Random(4) + 1);
    NewTarget = 0;
    DrawTarget(static_cast<uint8_t>(TargetKind), TargetX, TargetY);
}

void ShowPrize() {
    ClearViewPort();
    SetBkColor(9);
    SetColor(14);
    SetTextStyle(GothicFont, HorizDir, 7);
    OutTextXY(0, 200, "THE PRIZE GAME !");
    // The sweep counts in AimX itself, the way the game always did, so it
    // leaves 5 there and the next status line shows 24 for x. Like a Pascal
    // for loop, each sweep stops on its last value rather than one past it.
    AimX = 5;
    for (;;) {
        Tone(static_cast<uint16_t>(AimX * 100));
        Wait(100);
        Silence();
        if (AimX == 20) break;
        ++AimX;
    }
    for (;;) {
        Tone(static_cast<uint16_t>(AimX * 100));
        Wait(100);
        Silence();
        if (AimX == 5) break;
        --AimX;
    }
    WaitKey();
    TargetsLeft = 20;
    LasersLeft = 30;
    SetTextStyle(DefaultFont, HorizDir, 0);
    SetBkColor(1);
    ClearViewPort();
}

void ShowGameOver() {
    SetBkColor(0);
    ClearViewPort();
    SetColor(13);
    SetTextStyle(TriplexFont, HorizDir, 2);
    OutTextXY(0, 220, "##################### GAME OVER #####################");
    WaitKey();
    ShowTitle();
}
