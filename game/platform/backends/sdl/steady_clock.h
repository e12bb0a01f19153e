// SPDX-License-Identifier: GPL-2.0-or-later
// steady_clock.h - the SDL back end's clock, for its game and audio threads alike.
#pragma once

#include <chrono>
#include <cstdint>

namespace plat::sdl {

// Monotonic time in microseconds.
inline uint64_t SteadyUs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace plat::sdl
