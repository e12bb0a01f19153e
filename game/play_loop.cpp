// SPDX-License-Identifier: GPL-2.0-or-later
// play_loop.cpp - the play loop: status line, mouse reading with the Esc test,
// the two aim markers, the shot, and the hand-over to the prize and game-over screens.
#include "play_loop.h"

#include "game_state.h"
#include "input/game_util.h"
#include "input/mouse_io.h"
#include "laser.h"
#include "platform/graphics/graph.h"
#include "platform/hub/ports.h"
#include "platform/hub/runtime.h"
#include "screens.h"
#include "targets.h"

uint8_t EscapePressed() {
    // The controller's data port, not the keyboard buffer: it holds the most
    // recent raw key event (1 while Esc is down, 129 once released), so Esc
    // needs no buffer handling and other keys pile up harmlessly in the buffer.
    return PortIn(0x60);
}

void DrawStatusLine() {
    SetColor(14);
    // The sums are 16-bit, as the aim fields are.
    AimXText = NumberText(static_cast<int16_t>(AimX + 19));
    AimYText = NumberText(static_cast<int16_t>(AimY + 19));
    SetFillStyle(SolidFill, 8);
    Bar(0, 0, 639, 30);
    OutTextXY(5, 12, AimXText);
    OutTextXY(62, 12, AimYText);
    OutTextXY(320, 12, "Lasers left: ");
    DrawNumber(420, 12, LasersLeft);
    OutTextXY(470, 12, "Targets left: ");
    DrawNumber(590, 12, TargetsLeft);
}

void MoveBottomMarker() {
    PutImage(AimX, 456, BottomMarkerImage, 0);
    SetFillStyle(EmptyFill, 1);
    Bar(AimX + 38, 456, 639, 479);
    Bar(0, 456, AimX, 479);
}

void MoveRightMarker() {
    // Clears with the background fill that MoveBottomMarker set, which FireLaser also leaves.
    PutImage(616, AimY, RightMarkerImage, 0);
    Bar(616, 31, 639, AimY);
    Bar(616, AimY + 40, 639, 454);
}

void PlayLoop() {
    for (;;) {
        if (NewTarget == 1) {
            SetFillStyle(EmptyFill, 0);
            Bar(BlastX - 8, BlastY - 8, BlastX + 48, BlastY + 48);
            // The largest star's tips reach past the square; drawing it in 0 wipes them.
            DrawBlast(static_cast<int16_t>(BlastX + 20), static_cast<int16_t>(BlastY + 20), 15, 0);
            TargetX = static_cast<int16_t>(Random(520) + 30);
            TargetY = static_cast<int16_t>(Random(340) + 50);
            TargetKind = static_cast<uint16_t>(Random(4) + 1);
            NewTarget = 0;
        }
        DrawTarget(static_cast<uint8_t>(TargetKind), TargetX, TargetY);
        for (;;) {
            DrawStatusLine();
            // Out-of-bounds readings stay in AimX/AimY while this repeats;
            // only Esc is acted upon meanwhile.
            for (;;) {
                AimX = MouseX();
                if (EscapePressed() == 1) {
                    CloseGraph();
                    Halt(0);
                }
                AimY = MouseY();
                if (AimY > 36 && AimY < 410 && AimX > 10 && AimX < 570) break;
            }
            MoveBottomMarker();
            // Exactly the left button alone fires; held, it fires on every pass.
            if (MouseButtons() == 1) {
                FireLaser();
                --LasersLeft;
            }
            MoveRightMarker();
            // Prize first: a last laser that clears the last target refills
            // the lasers, so no game-over follows.
            if (TargetsLeft == 0) ShowPrize();
            if (LasersLeft == 0) ShowGameOver();
            if (ShotHit != 0) {
                ShotHit = 0;
                break;
            }
        }
    }
}
