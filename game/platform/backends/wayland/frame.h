// SPDX-License-Identifier: GPL-2.0-or-later
// frame.h - who draws the Wayland window's frame (its title bar and close
// button): the compositor through xdg-decoration where it offers that and
// keeps to server-side mode (sway, KDE), else the back end through libdecor
// (GNOME's mutter offers no xdg-decoration).
#pragma once

namespace plat::wayland {

enum class Frame {
    kServer,  // the compositor's (xdg-decoration, server-side mode)
    kClient,  // libdecor's, drawn on subsurfaces round the window
};

// The frame for a compositor that offers xdg-decoration (`offered`) or not,
// and that answered the window's ask for server-side mode with client-side
// mode (`client_side`, known after the window's first configure).
Frame ChooseFrame(bool offered, bool client_side);

}  // namespace plat::wayland
