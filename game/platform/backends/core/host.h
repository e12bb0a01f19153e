// host.h - the back end of the machine the program was built for (SDL2 on
// Linux, Win32 on Windows); the program hands it to plat::Start.
#pragma once

#include "platform/core/backend.h"

namespace plat {

// The host back end, created on first use.
Backend& HostBackend();

}  // namespace plat
