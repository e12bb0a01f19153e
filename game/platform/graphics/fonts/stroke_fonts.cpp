// SPDX-License-Identifier: GPL-2.0-or-later
// stroke_fonts.cpp - the four stroked fonts, from the tables generated out of
// the Hershey .jhf files when the program is built.
#include "platform/graphics/fonts/fonts.h"

namespace plat::fonts {
namespace {

#include "gothic_font.inc"
#include "sans_serif_font.inc"
#include "small_font.inc"
#include "triplex_font.inc"

}  // namespace

const StrokeFont* Stroked(int font) {
    switch (font) {
    case 1: return &kTriplexFont;
    case 2: return &kSmallFont;
    case 3: return &kSansSerifFont;
    case 4: return &kGothicFont;
    default: return nullptr;
    }
}

}  // namespace plat::fonts
