// SPDX-License-Identifier: GPL-2.0-or-later
// mouse_io.cpp - the unit MouseIo over interrupt 33h. Each query is its own
// driver call, so the play loop's x, keyboard and y readings are separate samples.
#include "input/mouse_io.h"

#include "platform/hub/mouse_driver.h"
#include "platform/hub/runtime.h"

void MouseReset() {
    MouseRegs r;
    r.ax = 0;
    MouseInterrupt(r);
    // FFFFh is the driver's "installed"; the button count in BX is not needed.
    if (r.ax != 0xFFFF) {
        WriteLine("Mouse not present ! Program halted.");
        Halt(1);
    }
}

// Function 3: BX buttons, CX x, DX y.
static MouseRegs MouseStatus() {
    MouseRegs r;
    r.ax = 3;
    MouseInterrupt(r);
    return r;
}

uint16_t MouseButtons() { return MouseStatus().bx; }
int16_t MouseX() { return static_cast<int16_t>(MouseStatus().cx); }
int16_t MouseY() { return static_cast<int16_t>(MouseStatus().dx); }
