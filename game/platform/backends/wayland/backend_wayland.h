// SPDX-License-Identifier: GPL-2.0-or-later
// backend_wayland.h - the Wayland back end, for the Linux host's choice
// between it and the SDL one (platform/backends/linux/host_linux.cpp).
#pragma once

#include <string>

#include "platform/backends/core/host.h"

namespace plat::wayland {

// The Wayland back end, made with `settings` on the first call.
Backend& WaylandHost(const HostSettings& settings);

// Connects to the compositor WAYLAND_DISPLAY names (wayland-0 when unset)
// and looks for what the back end needs to show a picture and take input:
// the compositor, shared-memory buffers, xdg-shell windows and a seat.
// Empty when all are there; else the line (ending in a line end) that names
// what is missing. The connection is closed again.
std::string WaylandMissing();

}  // namespace plat::wayland
