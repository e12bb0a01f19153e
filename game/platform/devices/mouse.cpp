// SPDX-License-Identifier: GPL-2.0-or-later
// mouse.cpp - the pointing device: where the pointer is and which buttons are down.
#include "platform/devices/mouse.h"

#include <algorithm>

namespace plat::mouse {
namespace {

struct Device {
    int x = 320, y = 240;
    uint8_t held = 0;              // buttons down now
    uint64_t shown_until[3] = {};  // a press reads as held at least until then
};
Device g_mouse;

}  // namespace

void Reset() { g_mouse = Device{}; }

void Move(int x, int y) {
    g_mouse.x = std::clamp(x, 0, 639);
    g_mouse.y = std::clamp(y, 0, 479);
}

void Button(uint8_t bit, bool down, uint64_t now, uint64_t hold) {
    if (bit > 2) return;
    uint8_t mask = static_cast<uint8_t>(1u << bit);
    if (down) {
        g_mouse.held |= mask;
        g_mouse.shown_until[bit] = now + hold;
    } else {
        g_mouse.held &= static_cast<uint8_t>(~mask);
    }
}

// A button released again soon after going down still reads as held until
// its hold is over, so that a click shorter than a display frame is not lost
// between two passes of a loop.
uint16_t Buttons(uint64_t now) {
    uint16_t bits = g_mouse.held;
    for (int b = 0; b < 3; ++b) {
        if (now < g_mouse.shown_until[b]) bits |= static_cast<uint16_t>(1u << b);
    }
    return bits;
}

uint64_t NextChange(uint64_t now) {
    uint64_t next = UINT64_MAX;
    for (int b = 0; b < 3; ++b) {
        uint8_t mask = static_cast<uint8_t>(1u << b);
        uint64_t until = g_mouse.shown_until[b];
        if (!(g_mouse.held & mask) && until > now) next = std::min(next, until);
    }
    return next;
}

int X() { return g_mouse.x; }
int Y() { return g_mouse.y; }

}  // namespace plat::mouse
