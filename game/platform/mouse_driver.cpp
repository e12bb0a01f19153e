// mouse_driver.cpp - the resident mouse driver (int 33h), functions 0 and 3,
// over the host's pointing device. Every query samples the device anew.
#include "mouse_driver.h"

#include <algorithm>

#include "mouse_state.h"
#include "platform.h"

namespace plat::mouse {
namespace {

struct Device {
    int x = 320, y = 240;
    uint8_t held = 0;             // buttons down now
    uint64_t shown_until[3] = {};  // a press reads as held at least until then
};
Device D;

}  // namespace

void Reset() { D = Device{}; }

void Move(int x, int y) {
    D.x = std::clamp(x, 0, 639);
    D.y = std::clamp(y, 0, 479);
}

void Button(uint8_t bit, bool down, uint64_t now) {
    if (bit > 2) return;
    uint8_t mask = static_cast<uint8_t>(1u << bit);
    if (down) {
        D.held |= mask;
        D.shown_until[bit] = now + Host().FrameInterval();
    } else {
        D.held &= static_cast<uint8_t>(~mask);
    }
}

// Buttons as function 3 reports them. A button released again within one
// display frame of going down still reads as held until that frame is over,
// so a click shorter than a frame is not lost between two passes of a loop.
static uint16_t Buttons() {
    uint64_t now = Now();
    uint16_t bits = D.held;
    for (int b = 0; b < 3; ++b) {
        if (now < D.shown_until[b]) bits |= static_cast<uint16_t>(1u << b);
    }
    return bits;
}

}  // namespace plat::mouse

void MouseInterrupt(MouseRegs& regs) {
    using namespace plat;
    switch (regs.ax) {
    case 0:  // reset: pointer hidden, centred, bounded to the screen
        Poll();
        if (!Host().HasPointer()) {
            regs.ax = 0;
            regs.bx = 0;
            return;
        }
        mouse::Move(320, 240);
        Host().WarpPointer(320, 240);
        regs.ax = 0xFFFF;
        regs.bx = 3;
        return;
    case 3:  // position and button status
        Poll();
        if (!Host().HasPointer()) {
            regs.bx = 0;
            regs.cx = 0;
            regs.dx = 0;
            return;
        }
        regs.bx = mouse::Buttons();
        regs.cx = static_cast<uint16_t>(mouse::D.x);
        regs.dx = static_cast<uint16_t>(mouse::D.y);
        return;
    default:
        return;
    }
}
