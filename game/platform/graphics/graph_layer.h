// SPDX-License-Identifier: GPL-2.0-or-later
// graph_layer.h - the graphics layer as the rest of the platform and its
// tests see it: power-on, and a read-only view of the state the game set.
#pragma once

namespace plat::gfx {

// Puts the layer and the surface back as they are when the program starts.
void PowerOn();
// True while graphics mode is active.
bool InGraphicsMode();

// The styles and registrations in force, as the Set* and Register* calls left them.
struct Settings {
    int write_mode;
    int line_thickness;
    int fill_pattern;
    int fill_color;
    int text_font;
    int text_size;
    unsigned registered_drivers;  // bit per driver kind
    unsigned registered_fonts;    // bit per font number
};
Settings CurrentSettings();

}  // namespace plat::gfx
