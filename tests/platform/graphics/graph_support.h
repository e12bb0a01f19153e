// SPDX-License-Identifier: GPL-2.0-or-later
// graph_support.h - helpers for the graphics layer's tests: a fresh screen in
// graphics mode, and ways to read what was drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <tuple>
#include <vector>

#include "platform/backends/test/test_backend.h"
#include "platform/core/surface.h"
#include "platform/graphics/graph.h"

namespace graphtest {

using Pixel = std::tuple<int, int, int>;  // x, y, colour

struct Point {
    int x, y;
};

// Starts a fresh platform and enters graphics mode.
inline void EnterGraphics() {
    plat::test::Fresh();
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
}

// Every pixel that is not colour 0.
inline std::set<Pixel> Lit() {
    std::set<Pixel> out;
    const plat::Surface& s = plat::Screen();
    for (int y = 0; y < plat::kHeight; ++y)
        for (int x = 0; x < plat::kWidth; ++x)
            if (s.pixels[y][x] != 0) out.insert({x, y, s.pixels[y][x]});
    return out;
}

// A copy of the whole screen.
inline std::vector<uint8_t> Snapshot() {
    const plat::Surface& s = plat::Screen();
    return {&s.pixels[0][0], &s.pixels[0][0] + sizeof s.pixels};
}

// Fills the screen with pseudo-random colours drawn from `colors`.
inline void Noise(uint32_t seed, const std::vector<uint8_t>& colors) {
    plat::Surface& s = plat::Screen();
    for (int y = 0; y < plat::kHeight; ++y)
        for (int x = 0; x < plat::kWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            s.pixels[y][x] = colors[(seed >> 16) % colors.size()];
        }
}

}  // namespace graphtest
