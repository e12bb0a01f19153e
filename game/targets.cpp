// SPDX-License-Identifier: GPL-2.0-or-later
// targets.cpp - the target pictures, drawn from lines, ellipses, rectangles
// and discs and coloured by flood fills. Their colours decide which pixels a
// shot can hit: the boat's hatch gaps (0) and the truck's hubs (8) cannot.
#include "targets.h"

#include <initializer_list>
#include <utility>

#include "platform/graphics/graph.h"

namespace {

// MoveTo(x + a, y + b), then one LineRel per offset.
void Path(int x, int y, int a, int b, std::initializer_list<std::pair<int, int>> offsets) {
    MoveTo(x + a, y + b);
    for (const auto& d : offsets) LineRel(d.first, d.second);
}

void DrawAeroplane(int x, int y) {
    SetColor(2);
    // The outline's steps, in the order they are drawn.
    // clang-format off
    Path(x, y, 0, 0,
         {{2, -2}, {14, 0}, {0, -6}, {-8, 6}, {14, 0}, {0, -2}, {2, 0}, {0, 8},
          {-2, 0}, {0, -2}, {-14, 0}, {8, 6}, {0, -6}, {-14, 0}, {-2, -2}});
    // clang-format on
    SetFillStyle(SolidFill, 6);
    FloodFill(x + 1, y, 2);
    SetFillStyle(SolidFill, 11);
    FloodFill(x + 12, y - 4, 2);
    FloodFill(x + 12, y + 4, 2);
}

void DrawBoat(int x, int y) {
    SetColor(10);
    Ellipse(x, y, 0, 360, 10, 2);
    SetFillStyle(LtBkSlashFill, 3);
    FloodFill(x, y, 10);
    SetColor(11);
    Path(x, y, -12, -2, {{2, -2}, {20, 0}, {2, 2}});  // deck, open below
    Path(x, y, -6, -5, {{2, -4}, {6, 0}, {2, 4}});    // cabin, closed by the deck
    Path(x, y, 4, -7, {{10, 0}});                     // gun
    SetFillStyle(SolidFill, 6);
    FloodFill(x, y - 5, 11);
}

void DrawHelicopter(int x, int y) {
    SetColor(11);
    Ellipse(x, y, 0, 360, 6, 4);
    Path(x, y, -10, -6, {{20, 0}});                         // rotor
    Path(x, y, 0, -6, {{0, 2}});                            // mast
    Path(x, y, 6, 0, {{10, 0}, {0, -2}, {-2, 0}, {0, 2}});  // tail boom and fin
    SetFillStyle(SolidFill, 6);
    FloodFill(x, y, 11);
}

void DrawTruck(int x, int y) {
    SetColor(11);
    Rectangle(x, y, x + 14, y + 8);
    SetFillStyle(SolidFill, 2);
    FloodFill(x + 2, y + 2, 11);
    Rectangle(x + 14, y + 2, x + 18, y + 8);
    Rectangle(x + 18, y + 6, x + 22, y + 8);
    SetFillStyle(SolidFill, 12);
    FloodFill(x + 16, y + 4, 11);
    FloodFill(x + 20, y + 7, 11);
    SetColor(8);
    SetFillStyle(SolidFill, 8);
    PieSlice(x + 16, y + 8, 0, 360, 2);
    PieSlice(x + 6, y + 8, 0, 360, 2);
    SetColor(14);
    Circle(x + 16, y + 8, 2);  // rims over the wheels' edges; the grey hubs stay
    Circle(x + 6, y + 8, 2);
}

}  // namespace

void DrawTarget(uint8_t kind, int16_t x, int16_t y) {
    switch (kind) {
    case 1: DrawAeroplane(x, y); break;
    case 2: DrawBoat(x, y); break;
    case 3: DrawHelicopter(x, y); break;
    case 4: DrawTruck(x, y); break;
    default: break;  // kinds come from Random(4) + 1; no other has a picture
    }
}
