// SPDX-License-Identifier: GPL-2.0-or-later
// laser.cpp - the laser shot. The beams are drawn in XOR so that drawing each
// bolt a second time restores every pixel it touched; hit or miss is then the
// colour index of the single pixel under the aim point.
#include "laser.h"

#include <cstdlib>

#include "game_state.h"
#include "input/game_util.h"
#include "platform/graphics/graph.h"
#include "platform/hub/runtime.h"
#include "targets.h"

void DrawBlast(int16_t cx, int16_t cy, int16_t size, int16_t colour) {
    // The outline's offsets in units of size: tips at (+-2, +-1) and (+-1, +-2).
    static constexpr int kSteps[16][2] = {{-1, -1}, {1, 0},  {0, -1}, {1, 1},  {1, -1}, {0, 1},
                                          {1, 0},   {-1, 1}, {1, 1},  {-1, 0}, {0, 1},  {-1, -1},
                                          {-1, 1},  {0, -1}, {-1, 0}, {1, -1}};
    MoveTo(cx - size, cy);
    SetColor(colour);
    for (const auto& d : kSteps) LineRel(d[0] * size, d[1] * size);
    SetFillStyle(SolidFill, colour);
    FloodFill(cx, cy, colour);
}

namespace {

// The two bolts of one beam step, kept so the erasing pass draws the very same lines.
struct Bolts {
    int16_t right_move_x, right_move_y, right_line_x, right_line_y;
    int16_t left_move_x, left_move_y, left_line_x, left_line_y;
};

void DrawBolts(const Bolts& b) {
    MoveTo(639, 479);
    MoveRel(b.right_move_x, b.right_move_y);
    LineRel(b.right_line_x, b.right_line_y);
    MoveTo(0, 479);
    MoveRel(b.left_move_x, b.left_move_y);
    LineRel(b.left_line_x, b.left_line_y);
}

}  // namespace

void FireLaser() {
    int saved_colour = GetColor();
    SetColor(12);
    int16_t px = static_cast<int16_t>(AimX + 19);
    int16_t py = static_cast<int16_t>(AimY + 19);
    int16_t dr = static_cast<int16_t>(std::abs(px - 639));
    int16_t dl = static_cast<int16_t>(std::abs(px - 0));
    int16_t h = static_cast<int16_t>(std::abs(py - 479));
    SetLineStyle(SolidLn, 0, ThickWidth);
    SetWriteMode(XORPut);
    for (int16_t s = 10; s >= 1; --s) {
        // Step s starts 1/s of the way from each corner to the aim point and
        // runs back by s/50 of that way: long bolts near the corners first,
        // ever shorter ones closing in, and at s = 1 both start at the aim point.
        Bolts b{static_cast<int16_t>(-(dr / s)),        static_cast<int16_t>(-(h / s)),
                static_cast<int16_t>((dr * s) / 50),    static_cast<int16_t>((h * s) / 50),
                static_cast<int16_t>(dl / s),           static_cast<int16_t>(-(h / s)),
                static_cast<int16_t>(-((dl * s) / 50)), static_cast<int16_t>((h * s) / 50)};
        DrawBolts(b);
        Tone(static_cast<uint16_t>(2000 * s));
        Wait(10);
        Silence();
        Wait(50);
        DrawBolts(b);
    }
    SetWriteMode(CopyPut);
    SetLineStyle(SolidLn, 0, NormWidth);

    // The stored index decides, not the colour shown: the field's background
    // is index 0 although it shows blue. Craters (8, 9) and hatch gaps (0) miss.
    int c = GetPixel(px, py);
    if (c != 0 && c != 8 && c != 9) {
        NewTarget = 1;
        ShotHit = 1;
        --TargetsLeft;
        // The counter is a state field and, like a Pascal for loop's, stops at its last value, 100.
        BlastPitch = 150;
        for (;;) {
            Tone(static_cast<uint16_t>(BlastPitch));
            // The blast is centred on the aim box's (20, 20), a pixel right of and below the aim point.
            int16_t bx = static_cast<int16_t>(AimX + 20);
            int16_t by = static_cast<int16_t>(AimY + 20);
            DrawBlast(bx, by, 15, static_cast<int16_t>(Random(15)));
            DrawBlast(bx, by, 10, static_cast<int16_t>(Random(15)));
            DrawBlast(bx, by, 5, static_cast<int16_t>(Random(15)));
            Wait(5);
            Silence();
            BlastX = AimX;
            BlastY = AimY;
            if (BlastPitch == 100) break;
            --BlastPitch;
        }
    }

    SetFillStyle(SolidFill, 8);
    int16_t r = static_cast<int16_t>(Random(6) + 3);
    SetColor(8);
    PieSlice(px, py, 0, 360, r);
    SetColor(9);
    Circle(px, py, r);
    Circle(px, py, r - 1);
    SetFillStyle(EmptyFill, 1);
    SetColor(saved_colour);
    DrawTarget(static_cast<uint8_t>(TargetKind), TargetX, TargetY);
    // The play loop's next two Bar calls clear the right strip with this style.
    SetFillStyle(EmptyFill, 1);
}
