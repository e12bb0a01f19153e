// SPDX-License-Identifier: GPL-2.0-or-later
// mouse_driver.h - the resident mouse driver's interrupt interface (int 33h).
// Function 0 resets: AX = FFFFh when a mouse is installed, BX = buttons.
// Function 3 reports: BX = button bits (left 1, right 2, middle 4), CX = x, DX = y.
#pragma once

#include <cstdint>

struct MouseRegs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

// Calls the driver with the function in regs.ax; results come back in regs.
void MouseInterrupt(MouseRegs& regs);
