// SPDX-License-Identifier: GPL-2.0-or-later
// mouse_driver.cpp - the resident mouse driver (int 33h), functions 0 and 3,
// over the host's pointing device. Every query samples the device anew.
#include "platform/hub/mouse_driver.h"

#include "platform/core/machine.h"
#include "platform/devices/mouse.h"
#include "platform/hub/hub.h"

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
        regs.bx = mouse::Buttons(Now());
        regs.cx = static_cast<uint16_t>(mouse::X());
        regs.dx = static_cast<uint16_t>(mouse::Y());
        return;
    default: return;
    }
}
