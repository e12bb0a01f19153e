// SPDX-License-Identifier: GPL-2.0-or-later
// steady_clock.h - the Win32 back end's clock, for its game and audio threads alike.
#pragma once

#include <windows.h>

#include <cstdint>

namespace plat::win32 {

// Monotonic time in microseconds, from the performance counter.
inline uint64_t SteadyUs() {
    static const uint64_t freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<uint64_t>(f.QuadPart);
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    uint64_t n = static_cast<uint64_t>(c.QuadPart);
    return n / freq * 1000000u + n % freq * 1000000u / freq;
}

}  // namespace plat::win32
