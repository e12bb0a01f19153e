// SPDX-License-Identifier: GPL-2.0-or-later
// backend_sdl.h - the SDL2 back end, for the Linux host's choice between it
// and the Wayland one (platform/backends/linux/host_linux.cpp).
#pragma once

#include "platform/backends/core/host.h"

namespace plat::sdl {

// The SDL back end, made with `settings` on the first call.
Backend& SdlHost(const HostSettings& settings);

}  // namespace plat::sdl
