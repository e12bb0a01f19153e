// SPDX-License-Identifier: GPL-2.0-or-later
// host.h - the back end of the machine the program was built for (SDL2 on
// Linux, Win32 on Windows), made with the user's settings; the program hands
// it to plat::Start. Also the host's way to show a text before there is a
// screen.
#pragma once

#include <string_view>

#include "platform/core/backend.h"

namespace plat {

// How the host shows the picture.
struct HostSettings {
    bool window = false;              // opens in a window instead of borderless full screen
    int scale = 0;                    // the window's whole factor; 0 for the default
    Scaling scaling = Scaling::Auto;  // how the picture fits (platform/backends/core/fit.h)
};

// The desktop entry's id, which the Linux hosts give their window (its X11
// class, its Wayland app_id) so that the desktop shows the entry's name and icon.
constexpr char kAppId[] = "io.github.vantrel.vantrel";

// The host back end, made with `settings` on the first call.
Backend& HostBackend(const HostSettings& settings = {});

// Shows a text (lines, each ending in a line end) that the program gives
// instead of running: on standard output, or on standard error when `error`;
// with no console to write to, in a message box.
void HostMessage(std::string_view text, bool error);

}  // namespace plat
