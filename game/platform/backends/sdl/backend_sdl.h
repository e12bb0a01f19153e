// SPDX-License-Identifier: GPL-2.0-or-later
// backend_sdl.h - the SDL2 back end, for the Linux host's choice between it
// and the Wayland one (platform/backends/linux/host_linux.cpp).
#pragma once

#include "platform/backends/core/host.h"

namespace plat::sdl {

// The SDL back end, made with `settings` on the first call.
Backend& SdlHost(const HostSettings& settings);

// Before SdlHost's first call: SDL opens the X display alone, and no
// Wayland compositor, as if SDL_VIDEODRIVER were x11.
void KeepToX11();

}  // namespace plat::sdl
