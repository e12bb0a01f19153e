// SPDX-License-Identifier: GPL-2.0-or-later
// fonts.h - the glyph data built into the graphics layer: the 8 x 8 bitmap
// font 0 and the four stroked fonts, converted from Hershey data at build time.
#pragma once

#include <array>
#include <cstdint>

namespace plat::fonts {

// Both kinds of font hold the printable ASCII characters.
constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
constexpr int kGlyphCount = kLastChar - kFirstChar + 1;

// --- Font 0: 8 x 8 bitmap ----------------------------------------------------

// One character cell: eight rows, top first; bit 7 is the leftmost column.
using BitmapGlyph = std::array<uint8_t, 8>;

// Font 0's cell for character c; a blank cell for characters it does not hold.
const BitmapGlyph& Bitmap(unsigned char c);

// --- Stroked fonts -----------------------------------------------------------

// A point whose x is kPenUp lifts the pen: the next point starts a new stroke.
constexpr int8_t kPenUp = ' ' - 'R';

// Hershey units: x to the right, y downwards, origin at the glyph's centre line.
struct StrokeGlyph {
    uint16_t first;  // index of its first coordinate in StrokeFont::points
    uint16_t count;  // number of (x, y) points, pen-up points included
    int8_t left;     // left edge of the character cell
    int8_t right;    // right edge; right - left is the advance
};

struct StrokeFont {
    const int8_t* points;       // x, y, x, y, ... of all glyphs
    const StrokeGlyph* glyphs;  // kGlyphCount glyphs, from kFirstChar
    int cap_top;                // top of the capital 'H'
    int baseline;               // bottom of the capital 'H'
    int descender_bottom;       // bottom of the descender of 'p'
};

// The stroked font with the layer's number (1 Triplex, 2 Small, 3 SansSerif,
// 4 Gothic); nullptr for any other number.
const StrokeFont* Stroked(int font);

}  // namespace plat::fonts
