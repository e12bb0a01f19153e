// SPDX-License-Identifier: GPL-2.0-or-later
// graph_internal.h - state and drawing helpers shared by the graphics layer's
// source files (graph_*.cpp). Not for the game: it draws through graph.h.
#pragma once

#include <cstdint>

#include "platform/core/surface.h"

namespace plat::gfx {

// The graphics layer's global state: what InitGraph sets, and what the
// Set* operations change. One set for the whole program, as in the original.
struct GraphState {
    bool active = false;  // in graphics mode
    int result = 0;       // GraphResult's code
    int color = 15;
    int bk_color = 0;
    int cp_x = 0, cp_y = 0;  // current position
    int line_thickness = 1;  // 1 or 3
    int write_mode = 0;      // CopyPut or XORPut
    int fill_pattern = 1;    // 0, 1 or 6
    int fill_color = 15;
    int text_font = 0;
    int text_size = 1;
    unsigned registered_drivers = 0;  // bit per driver kind
    unsigned registered_fonts = 0;    // bit per font number
};
extern GraphState g_graph;

// Prints "BGI Error: Graphics not initialized (use InitGraph)" and ends the
// program with exit code 1 unless graphics mode is active.
void RequireGraphics();

// Colour indices are four bits wide, whatever the caller passes.
inline uint8_t ColorIndex(int c) { return static_cast<uint8_t>(c & 15); }

// Writes one pixel if it lies on the surface.
inline void Plot(int x, int y, uint8_t c) {
    if (static_cast<unsigned>(x) < plat::kWidth && static_cast<unsigned>(y) < plat::kHeight)
        plat::Screen().Put(x, y, c);
}
// XORs one pixel if it lies on the surface.
inline void PlotXor(int x, int y, uint8_t c) {
    if (static_cast<unsigned>(x) < plat::kWidth && static_cast<unsigned>(y) < plat::kHeight) {
        plat::Surface& s = plat::Screen();
        s.Put(x, y, static_cast<uint8_t>(s.pixels[y][x] ^ c));
    }
}

// Draws a line with both end points, clipped at the screen edges, in the
// given colour, thickness (1 or 3) and write mode.
void DrawLine(int x1, int y1, int x2, int y2, uint8_t c, int thickness, int mode);

// The fill pattern's bit at (x, y): true gives the fill colour, false colour 0.
bool FillBit(int pattern, int x, int y);

}  // namespace plat::gfx
